#pragma once

#include "shell/line_editor.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A line typed at a terminal that the program reads key by key, without the
// terminal's canonical mode, which would cut a pasted line at 4095 bytes,
// when no line editor is built in. It edits the line as the line editor
// does, with its echo: Left, Right, Home and End move the cursor, Backspace
// and Delete erase the character before or under it, the terminal's word
// and line erase keys erase back to the start of the word or of the line,
// Up and Down bring back the lines handed over earlier in the run, and Tab
// completes a command word where the line asks for one. An escape sequence
// it does not know (a function key, Alt with a key) is dropped whole. A line
// longer than the limit is handed over in pieces, the later edits reaching
// back only into the piece being typed.
//
// The echo moves the cursor with backspaces and rewrites the rest of the
// line, which every terminal understands; it takes each character as one
// column (a control character as two, shown as ^X, and a tab as one blank).
class TypedLine {
  public:
    // The terminal's editing keys (its VERASE, VWERASE, VKILL and VEOF).
    struct Keys {
        unsigned char erase = 0x7f;
        unsigned char eraseWord = 0x17;
        unsigned char eraseLine = 0x15;
        unsigned char endOfInput = 0x04;
    };
    // The keys of the terminal fd, or the usual ones where it has none.
    static Keys keysOf(int fd);

    TypedLine() = default;
    TypedLine(Keys keys, std::size_t limit) : keys_(keys), limit_(limit) {}

    enum class Taken {
        more,     // the line goes on
        ready,    // text() is to be read: a whole line (ending with '\n'), or a piece of one
        inputEnd, // the end of input key on an empty line
        listed,   // Tab listed the command words that fit below the line, which
                  // is to be shown again after its prompt (show())
    };
    // What Tab completes in the keys taken from now on: command words, as
    // the line's first word, or nothing (Tab is then a blank).
    void complete(Completion completion) { completion_ = completion; }
    // Takes one typed byte; what shows it on the screen is appended to echo.
    Taken take(unsigned char key, std::string& echo);
    // What was typed and not yet handed over.
    const std::string& text() const { return text_; }
    // Appends to echo what shows the text, the cursor left where it is in it.
    void show(std::string& echo) const;
    // After the text was handed over: the next line starts empty.
    void clear();
    // The text is abandoned (Ctrl-C): appends to echo what moves the cursor
    // to its end, where it stays on the screen, and clears it.
    void abandon(std::string& echo);

  private:
    // What the bytes of an escape sequence taken so far begin.
    enum class Escape {
        none,    // no sequence: keys are typed text
        started, // ESC
        control, // ESC [ and its parameters so far
        shift3,  // ESC O
    };
    enum class Move { left, right, home, end, up, down, erase };

    // Takes a key that is part of an escape sequence; false if the key ends
    // it without belonging to it (a control key), to be taken on its own.
    bool takeEscaped(unsigned char key, std::string& echo);
    void act(Move move, std::string& echo);
    Taken insert(unsigned char key, std::string& echo);
    // Tab at the cursor; afterTab: the key before was Tab too.
    Taken completeCommandWord(std::string& echo, bool afterTab);
    // Inserts text at the cursor; a character whose bytes are still to come
    // is echoed once whole.
    void insertText(std::string_view text, std::string& echo);
    // Erases text_[from, to), which the cursor is at one end of.
    void erase(std::size_t from, std::size_t to, std::string& echo);
    // Moves the cursor to `to`, echoing what takes it there.
    void moveTo(std::size_t to, std::string& echo);
    // The text becomes replacement, the cursor at its end.
    void replace(const std::string& replacement, std::string& echo);
    // The line ended (Enter): kept for Up and Down.
    void remember();
    std::size_t characterBefore(std::size_t at) const;
    std::size_t characterAfter(std::size_t at) const;

    Keys keys_;
    std::size_t limit_ = 0;
    std::string text_;
    std::size_t cursor_ = 0;
    // Bytes still to come of a character whose first bytes were typed, and
    // where it begins: it is echoed once whole.
    std::size_t characterStart_ = 0;
    int characterBytesToCome_ = 0;
    Escape escape_ = Escape::none;
    // The first parameter of a control sequence (ESC [ 3 ~ is Delete).
    int escapeParameter_ = 0;
    bool escapeParameterEnded_ = false;
    Completion completion_ = Completion::none;
    bool lastKeyWasTab_ = false;
    // A line of more than one piece is not kept in the history.
    bool piecesHandedOver_ = false;
    // The lines handed over in this run, and which one Up and Down show
    // (history_.size() for the line being typed, kept in draft_ meanwhile).
    std::vector<std::string> history_;
    std::size_t historyAt_ = 0;
    std::string draft_;
};
