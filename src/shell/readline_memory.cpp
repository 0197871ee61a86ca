// readline allocates through xmalloc and xrealloc, whose own versions write
// to standard error and end the process when memory runs out. These take
// their place in the program: running out of memory while a line is edited
// throws std::bad_alloc instead, which gives the terminal back and ends the
// command with "Not enough memory" like any other allocation failure.

#include <cstddef>
#include <cstdlib>
#include <new>

extern "C" {

void* xmalloc(std::size_t bytes)
{
    void* memory = std::malloc(bytes);
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    return memory;
}

void* xrealloc(void* memory, std::size_t bytes)
{
    void* moved = memory == nullptr ? std::malloc(bytes) : std::realloc(memory, bytes);
    if (moved == nullptr) {
        throw std::bad_alloc();
    }
    return moved;
}

} // extern "C"
