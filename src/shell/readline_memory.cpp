// readline allocates through xmalloc and xrealloc, whose own versions write
// to standard error and end the process when memory runs out. These take
// their place in the program: running out of memory while a line is edited
// ends the command with "Not enough memory" like any other allocation
// failure, and nothing is ever thrown through readline's frames.

#include "shell/line_editor_memory.h"

#include <cstddef>

extern "C" {

void* xmalloc(std::size_t bytes)
{
    return lineEditorAllocate(nullptr, bytes);
}

void* xrealloc(void* memory, std::size_t bytes)
{
    return lineEditorAllocate(memory, bytes);
}

} // extern "C"
