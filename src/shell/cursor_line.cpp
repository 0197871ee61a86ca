#include "shell/cursor_line.h"

#include "shell/line_editor.h"

#include <algorithm>
#include <cstring>

void CursorLine::follow(std::string_view written)
{
    // memrchr: a long line written out in pieces is searched many times.
    const void* lineEnd = written.empty() ? nullptr : memrchr(written.data(), '\n', written.size());
    if (lineEnd != nullptr) {
        end();
        written.remove_prefix(
            static_cast<std::size_t>(static_cast<const char*>(lineEnd) - written.data()) + 1);
    }
    length_ += written.size();
    // Only the last kTailLength bytes are kept, within the reserved room.
    if (written.size() >= kTailLength) {
        tail_.assign(written.substr(written.size() - kTailLength));
        return;
    }
    if (tail_.size() + written.size() > kTailLength) {
        tail_.erase(0, tail_.size() + written.size() - kTailLength);
    }
    tail_.append(written);
}

void CursorLine::follow(std::string_view written, std::size_t questionAt)
{
    if (questionAt <= written.size()) {
        follow(written.substr(0, questionAt));
        questionFrom_ = length_;
        written.remove_prefix(questionAt);
    }
    // A line end after the question's start ends the question with its line.
    follow(written);
}

std::string_view CursorLine::screenRow() const
{
    const std::size_t rowLength = std::min(screenRowLength(length_), tail_.size());
    return std::string_view(tail_).substr(tail_.size() - rowLength);
}

std::string_view CursorLine::screenRows() const
{
    const std::size_t rowsLength = screenRowsLength(length_, tail_.size());
    return std::string_view(tail_).substr(tail_.size() - rowsLength);
}

std::string_view CursorLine::question() const
{
    if (questionFrom_ == kNoQuestion) {
        return {};
    }
    const std::string_view rows = screenRows();
    return rows.substr(rows.size() - std::min(rows.size(), length_ - questionFrom_));
}
