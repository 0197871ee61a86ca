#pragma once

#include <cstddef>
#include <string>

// A line typed at a terminal that the program reads key by key, without the
// terminal's canonical mode, which would cut a pasted line at 4095 bytes:
// the few edits that mode makes (erase a character, a word, the line; end
// the input) are made here, with their echo, when no line editor is built
// in. A line longer than the limit is handed over in pieces, the later
// erases reaching back only into the piece being typed.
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
    };
    // Takes one typed byte; what shows it on the screen is appended to echo.
    Taken take(unsigned char key, std::string& echo);
    // What was typed and not yet handed over.
    const std::string& text() const { return text_; }
    // Appends to echo what shows the text.
    void show(std::string& echo) const;
    // After the text was handed over, or abandoned.
    void clear() { text_.clear(); }

  private:
    // Appends to echo what shows the typed byte c.
    static void showKey(unsigned char c, std::string& echo);
    // Removes the last character of the text and appends what erases it to echo.
    void eraseLast(std::string& echo);

    Keys keys_;
    std::size_t limit_ = 0;
    std::string text_;
};
