#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The line the cursor is on at a terminal, as far as written out (and typed
// on): its length, its last bytes, enough for the screen rows the line editor
// and the progress line show, and where on it the last prompt or question
// began, which an empty line typed in answer shows again.
class CursorLine {
  public:
    // Wider than any screen row, so the row the cursor is on is always known.
    static constexpr std::size_t kTailLength = 4096;
    // Where no prompt or question began.
    static constexpr std::size_t kNoQuestion = std::string_view::npos;

    CursorLine() { tail_.reserve(kTailLength); }

    // Follows what was written: its line ends start new lines.
    void follow(std::string_view written);
    // As follow(written), a prompt or question beginning at the offset
    // questionAt of written (none if questionAt is beyond it).
    void follow(std::string_view written, std::size_t questionAt);
    // The cursor went to a new line.
    void end()
    {
        length_ = 0;
        tail_.clear();
        questionFrom_ = kNoQuestion;
    }
    // Whatever was typed on it stays there: it is not a line start.
    void typedOn() { length_ = length_ > 0 ? length_ : 1; }
    // Takes what another follows, into the room already reserved, so that
    // following needs no fresh memory.
    void assign(const CursorLine& other)
    {
        length_ = other.length_;
        tail_.assign(other.tail_);
        questionFrom_ = other.questionFrom_;
    }

    bool atStart() const { return length_ == 0; }
    // Its part on the screen row the cursor is on: after its last wrap.
    std::string_view screenRow() const;
    // Its part on the screen rows it fills, as far as kept and as the
    // screen's height allows: the cursor's row and whole rows above it.
    std::string_view screenRows() const;
    // The last prompt or question on it, with what was typed after it on
    // the line, as far as screenRows() shows; empty when there is none.
    std::string_view question() const;

  private:
    std::size_t length_ = 0;
    std::string tail_; // never beyond kTailLength, so following needs no fresh memory
    std::size_t questionFrom_ = kNoQuestion;
};
