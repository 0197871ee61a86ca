#pragma once

#include <exception>

// An exception whose text is a string literal. std::runtime_error copies its
// text to the heap, so with memory exhausted for good constructing one throws
// std::bad_alloc in its place: the end of input would then read as "not
// enough memory", again and again. These reach their handlers whatever
// memory is left.
class FixedTextError : public std::exception {
  public:
    explicit FixedTextError(const char* text) noexcept : text_(text) {}
    const char* what() const noexcept override { return text_; }

  private:
    const char* text_;
};
