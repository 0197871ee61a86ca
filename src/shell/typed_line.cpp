#include "shell/typed_line.h"

#include <termios.h>

namespace {

constexpr unsigned char kBackspace = 0x08;
constexpr unsigned char kDelete = 0x7f;

bool isControl(unsigned char c)
{
    return c < 0x20 || c == kDelete;
}

bool isBlank(unsigned char c)
{
    return c == ' ' || c == '\t';
}

// A byte that continues a UTF-8 character: erased with the byte that starts it.
bool continuesCharacter(unsigned char c)
{
    return (c & 0xC0U) == 0x80U;
}

} // namespace

TypedLine::Keys TypedLine::keysOf(int fd)
{
    Keys keys;
    termios modes{};
    if (tcgetattr(fd, &modes) == 0) {
        // A key the terminal has disabled (_POSIX_VDISABLE, 0) keeps the usual one.
        const auto keyOr = [&](int index, unsigned char usual) {
            const unsigned char key = modes.c_cc[index];
            return key == 0 ? usual : key;
        };
        keys.erase = keyOr(VERASE, keys.erase);
        keys.eraseWord = keyOr(VWERASE, keys.eraseWord);
        keys.eraseLine = keyOr(VKILL, keys.eraseLine);
        keys.endOfInput = keyOr(VEOF, keys.endOfInput);
    }
    return keys;
}

TypedLine::Taken TypedLine::take(unsigned char key, std::string& echo)
{
    if (key == '\n' || key == '\r') {
        text_.push_back('\n');
        echo.push_back('\n');
        return Taken::ready;
    }
    if (key == keys_.endOfInput) {
        // As the terminal's own mode: on an empty line the end of input,
        // else what was typed is handed over without an end.
        return text_.empty() ? Taken::inputEnd : Taken::ready;
    }
    // Terminals send either for the key above Enter.
    if (key == keys_.erase || key == kDelete || key == kBackspace) {
        if (!text_.empty()) {
            eraseLast(echo);
        }
        return Taken::more;
    }
    if (key == keys_.eraseWord) {
        while (!text_.empty() && isBlank(static_cast<unsigned char>(text_.back()))) {
            eraseLast(echo);
        }
        while (!text_.empty() && !isBlank(static_cast<unsigned char>(text_.back()))) {
            eraseLast(echo);
        }
        return Taken::more;
    }
    if (key == keys_.eraseLine) {
        while (!text_.empty()) {
            eraseLast(echo);
        }
        return Taken::more;
    }
    text_.push_back(static_cast<char>(key));
    showKey(key, echo);
    return text_.size() >= limit_ ? Taken::ready : Taken::more;
}

void TypedLine::show(std::string& echo) const
{
    for (const char c : text_) {
        showKey(static_cast<unsigned char>(c), echo);
    }
}

void TypedLine::showKey(unsigned char c, std::string& echo)
{
    if (c == '\t') {
        // One column, so that erasing it is one column too.
        echo.push_back(' ');
    } else if (isControl(c)) {
        echo.push_back('^');
        echo.push_back(static_cast<char>(c ^ 0x40U));
    } else {
        echo.push_back(static_cast<char>(c));
    }
}

void TypedLine::eraseLast(std::string& echo)
{
    while (text_.size() > 1 && continuesCharacter(static_cast<unsigned char>(text_.back()))) {
        text_.pop_back();
    }
    const unsigned char last = static_cast<unsigned char>(text_.back());
    text_.pop_back();
    const int columns = isControl(last) && last != '\t' ? 2 : 1;
    for (int i = 0; i < columns; ++i) {
        echo.append("\b \b");
    }
}
