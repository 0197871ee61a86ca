#pragma once

#include <cstddef>

// Where readline's allocations go (xmalloc and xrealloc, readline_memory.cpp),
// in a build with readline. What running out of memory while a line is
// edited does: line_editor.cpp, at its reserve and at OutOfMemoryEscape, the
// one way out of readline's frames.

// As realloc (memory may be null), but never null and never throwing.
void* lineEditorAllocate(void* memory, std::size_t bytes) noexcept;

// The function lineEditorAllocate takes memory from: realloc, unless a test
// puts one in its place that counts allocations and fails chosen ones (it
// must behave as realloc, its blocks freed by free).
void setLineEditorMemory(void* (*reallocate)(void*, std::size_t)) noexcept;
