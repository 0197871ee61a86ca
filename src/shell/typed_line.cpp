/*
 * Edits one line typed key by key, as the terminal's canonical mode would, and appends to echo the
 * bytes that keep the screen in step with text_ and cursor_. Each key goes through take: escape
 * sequences go to takeEscaped and act, the editing keys to erase, Tab to command-word completion,
 * and other bytes to insert. The screen is redrawn only with plain characters and backspaces, so
 * columnsOf counts one column per UTF-8 character and two for a control shown as ^X. Enter adds
 * the line to the history that Up and Down walk, and clear readies the next line.
 */
#include "shell/typed_line.h"

#include "shell/command_table.h"
#include "shell/tokenizer.h"

#include <algorithm>
#include <new>
#include <termios.h>
#include <utility>

namespace {

constexpr unsigned char kBackspace = 0x08;
constexpr unsigned char kEscape = 0x1b;
constexpr unsigned char kDelete = 0x7f;
// A control sequence's numbers are never larger than a few digits; beyond
// this one is no key's.
constexpr int kLargestParameter = 1000;

bool isControl(unsigned char c)
{
    return c < 0x20 || c == kDelete;
}

bool isBlankKey(char c)
{
    return c == ' ' || c == '\t';
}

// A byte that continues a UTF-8 character: erased with the byte that starts it.
bool continuesCharacter(unsigned char c)
{
    // Continuation bytes have the form 10xxxxxx: for example 0xA9 & 0xC0 gives 0x80.
    return (c & 0xC0U) == 0x80U;
}

// How many bytes follow the first byte c of a UTF-8 character.
int bytesToComeAfter(unsigned char c)
{
    // For example, 0xE2 (1110xxxx) gives 2. ASCII and stray continuation bytes give 0, so they
    // stand alone.
    if ((c & 0xE0U) == 0xC0U) {
        return 1;
    }
    if ((c & 0xF0U) == 0xE0U) {
        return 2;
    }
    return (c & 0xF8U) == 0xF0U ? 3 : 0;
}

// Appends to echo what shows the typed byte c.
void showKey(unsigned char c, std::string& echo)
{
    if (c == '\t') {
        // One column, so that erasing it is one column too.
        echo.push_back(' ');
    } else if (isControl(c)) {
        echo.push_back('^');
        // Caret form: 0x01 ^ 0x40 is 'A', so Ctrl-A shows as "^A", and DEL (0x7f) shows as "^?".
        echo.push_back(static_cast<char>(c ^ 0x40U));
    } else {
        echo.push_back(static_cast<char>(c));
    }
}

void showText(std::string_view text, std::string& echo)
{
    for (const char c : text) {
        showKey(static_cast<unsigned char>(c), echo);
    }
}

// The screen columns that text takes as shown.
std::size_t columnsOf(std::string_view text)
{
    // Continuation bytes add nothing, so each character counts once, at its lead byte.
    std::size_t columns = 0;
    for (const char byte : text) {
        const auto c = static_cast<unsigned char>(byte);
        if (!continuesCharacter(c)) {
            columns += isControl(c) && c != '\t' ? 2 : 1;
        }
    }
    return columns;
}

} // namespace

TypedLine::Keys TypedLine::keysOf(int fd)
{
    // When tcgetattr fails, for example because fd is no terminal, the defaults in Keys stay.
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
    // The flag is cleared at every key, so only a Tab that directly follows a Tab counts as a
    // second one.
    const bool afterTab = std::exchange(lastKeyWasTab_, false);
    // While a sequence is under way, the key belongs to it unless takeEscaped returns false; then
    // the key is handled below as a key of its own.
    if (escape_ != Escape::none && takeEscaped(key, echo)) {
        return Taken::more;
    }
    // Nothing is shown for ESC; the sequence acts only once its final byte arrives.
    if (key == kEscape) {
        escape_ = Escape::started;
        return Taken::more;
    }
    if (key == '\n' || key == '\r') {
        // The cursor goes to the end first, so that the newline lands after the whole line. The
        // line is remembered before its '\n' is added.
        moveTo(text_.size(), echo);
        remember();
        text_.push_back('\n');
        echo.push_back('\n');
        return Taken::ready;
    }
    if (key == keys_.endOfInput) {
        // As the terminal's own mode: on an empty line the end of input,
        // else what was typed is handed over without an end.
        if (text_.empty()) {
            return Taken::inputEnd;
        }
        // The text is handed over without a newline. piecesHandedOver_ keeps the line out of the
        // history at its Enter.
        moveTo(text_.size(), echo);
        piecesHandedOver_ = true;
        return Taken::ready;
    }
    // Without command-word completion, Tab goes on to insert and is shown as one blank.
    if (key == '\t' && completion_ == Completion::commandWords) {
        lastKeyWasTab_ = true;
        return completeCommandWord(echo, afterTab);
    }
    // Terminals send either for the key above Enter.
    if (key == keys_.erase || key == kDelete || key == kBackspace) {
        // characterBefore steps back over continuation bytes, so one key erases a whole UTF-8
        // character.
        if (cursor_ > 0) {
            erase(characterBefore(cursor_), cursor_, echo);
        }
        return Taken::more;
    }
    if (key == keys_.eraseWord) {
        // First the blanks before the cursor, then the word before them. For example, "add 12  "
        // with the cursor at the end loses "12  ". Only space and tab count as blanks here.
        std::size_t from = cursor_;
        while (from > 0 && isBlankKey(text_[from - 1])) {
            --from;
        }
        while (from > 0 && !isBlankKey(text_[from - 1])) {
            --from;
        }
        erase(from, cursor_, echo);
        return Taken::more;
    }
    if (key == keys_.eraseLine) {
        // Only the text before the cursor is erased; what follows it stays.
        erase(0, cursor_, echo);
        return Taken::more;
    }
    return insert(key, echo);
}

bool TypedLine::takeEscaped(unsigned char key, std::string& echo)
{
    // The state is reset to none here, and each branch that continues the sequence sets it again.
    const Escape escape = std::exchange(escape_, Escape::none);
    if (escape == Escape::started) {
        // ESC [ begins a control sequence and ESC O an SS3 one; a second ESC starts over.
        if (key == '[' || key == 'O' || key == kEscape) {
            escape_ = key == '[' ? Escape::control : key == 'O' ? Escape::shift3 : Escape::started;
            escapeParameter_ = 0;
            escapeParameterEnded_ = false;
            return true;
        }
        // Alt with a key: dropped with it. A control key is a key of its own.
        return !isControl(key);
    }
    // Parameter and intermediate bytes keep the sequence going.
    if (key >= 0x20 && key <= 0x3f) {
        // Parameters and intermediate bytes: only the first number counts.
        if (key >= '0' && key <= '9' && !escapeParameterEnded_) {
            // The value is clamped, so a long run of digits cannot overflow. In ESC [1;5~ the ';'
            // ends the number at 1, which means Home.
            escapeParameter_ = std::min(escapeParameter_ * 10 + (key - '0'), kLargestParameter);
        } else {
            escapeParameterEnded_ = true;
        }
        escape_ = escape;
        return true;
    }
    if (key < 0x40 || key > 0x7e) {
        // No final byte: the sequence is dropped, the key taken on its own.
        return false;
    }
    // ESC [ n ~ keys: 1 or 7 is Home, 4 or 8 is End, and 3 is Delete. Any other n is swallowed
    // without effect.
    if (escape == Escape::control && key == '~') {
        switch (escapeParameter_) {
        case 1:
        case 7: act(Move::home, echo); break;
        case 4:
        case 8: act(Move::end, echo); break;
        case 3: act(Move::erase, echo); break;
        default: break;
        }
        return true;
    }
    // The final bytes of the moves, in the order of Move.
    constexpr std::string_view kFinals = "DCHFAB";
    // For example, ESC [ A finds 'A' at index 4, which is up, and ESC [1;5C still moves right. An
    // unknown final byte is swallowed.
    const std::size_t at = kFinals.find(static_cast<char>(key));
    if (at != std::string_view::npos) {
        act(static_cast<Move>(at), echo);
    }
    return true;
}

void TypedLine::act(Move move, std::string& echo)
{
    switch (move) {
    case Move::left: moveTo(characterBefore(cursor_), echo); break;
    case Move::right: moveTo(characterAfter(cursor_), echo); break;
    case Move::home: moveTo(0, echo); break;
    case Move::end: moveTo(text_.size(), echo); break;
    case Move::up:
        // historyAt_ equal to history_.size() stands for the line being typed. Leaving it saves
        // that line in draft_, so that Down past the newest entry brings it back.
        if (historyAt_ > 0) {
            if (historyAt_ == history_.size()) {
                draft_ = text_;
            }
            --historyAt_;
            replace(history_[historyAt_], echo);
        }
        break;
    case Move::down:
        if (historyAt_ < history_.size()) {
            ++historyAt_;
            replace(historyAt_ == history_.size() ? draft_ : history_[historyAt_], echo);
        }
        break;
    case Move::erase:
        // Delete erases the character under the cursor; at the end of the line it does nothing.
        if (cursor_ < text_.size()) {
            erase(cursor_, characterAfter(cursor_), echo);
        }
        break;
    }
}

TypedLine::Taken TypedLine::insert(unsigned char key, std::string& echo)
{
    const std::size_t at = cursor_;
    text_.insert(at, 1, static_cast<char>(key));
    ++cursor_;
    // The bytes of a multi-byte character are held unshown until the last one arrives. For "é"
    // (0xC3 0xA9), 0xC3 expects 1 byte more and returns; then 0xA9 brings the count to 0 and the
    // whole character is shown from characterStart_.
    if (characterBytesToCome_ > 0 && continuesCharacter(key)) {
        if (--characterBytesToCome_ > 0) {
            return Taken::more;
        }
    } else {
        characterStart_ = at;
        characterBytesToCome_ = bytesToComeAfter(key);
        if (characterBytesToCome_ > 0) {
            return Taken::more;
        }
    }
    // The rest of the line has shifted right, so it is rewritten, and backspaces over its columns
    // put the cursor back after the new character.
    const std::string_view rest = std::string_view(text_).substr(cursor_);
    showText(std::string_view(text_).substr(characterStart_, cursor_ - characterStart_), echo);
    showText(rest, echo);
    echo.append(columnsOf(rest), '\b');
    // Once text_ reaches limit_ bytes, the line is handed over as a piece without a newline.
    if (text_.size() < limit_) {
        return Taken::more;
    }
    moveTo(text_.size(), echo);
    piecesHandedOver_ = true;
    return Taken::ready;
}

TypedLine::Taken TypedLine::completeCommandWord(std::string& echo, bool afterTab)
{
    std::size_t start = cursor_;
    // The word being completed runs back from the cursor to the nearest separator.
    while (start > 0 && !isSeparator(static_cast<unsigned char>(text_[start - 1]))) {
        --start;
    }
    const std::string_view typed = std::string_view(text_).substr(start, cursor_ - start);
    if (!isBlank(std::string_view(text_).substr(0, start))) {
        return Taken::more; // not the first word
    }
    std::string_view common;
    std::size_t fitting = 0;
    // common shrinks to the prefix shared by every fitting word. For example, "abc" and "abd"
    // leave "ab".
    for (const Command& command : kCommands) {
        if (!command.word.starts_with(typed)) {
            continue;
        }
        if (fitting++ == 0) {
            common = command.word;
        } else {
            const auto differ = std::mismatch(common.begin(), common.end(), command.word.begin(),
                                              command.word.end());
            common = common.substr(0, static_cast<std::size_t>(differ.first - common.begin()));
        }
    }
    // A single fit is completed whole. Several fits are extended by their shared prefix, if it is
    // longer than what was typed. When nothing can be added, a second Tab lists them.
    if (fitting == 1) {
        // The word whole, and a blank to go on with the line.
        insertText(std::string(common.substr(typed.size())) + ' ', echo);
    } else if (common.size() > typed.size()) {
        insertText(common.substr(typed.size()), echo);
    } else if (fitting > 1 && afterTab) {
        // Tab twice: the words that fit, on a row below the line.
        moveTo(text_.size(), echo);
        echo.push_back('\n');
        std::string_view separator;
        for (const Command& command : kCommands) {
            if (command.word.starts_with(typed)) {
                echo.append(separator);
                echo.append(command.word);
                separator = "  ";
            }
        }
        echo.push_back('\n');
        // The echo ends on a fresh row after the list, and the line itself is not drawn again
        // there.
        return Taken::listed;
    }
    return Taken::more;
}

void TypedLine::insertText(std::string_view text, std::string& echo)
{
    // Unlike insert, the text is shown at once, with no holding back of partial UTF-8 characters.
    text_.insert(cursor_, text);
    cursor_ += text.size();
    const std::string_view rest = std::string_view(text_).substr(cursor_);
    showText(text, echo);
    showText(rest, echo);
    echo.append(columnsOf(rest), '\b');
}

void TypedLine::erase(std::size_t from, std::size_t to, std::string& echo)
{
    const std::size_t columns = columnsOf(std::string_view(text_).substr(from, to - from));
    // Away from the end, the cursor moves to from and the rest is rewritten. Blanks cover the
    // freed columns, then backspaces return over both. For example, erasing "b" from "abcd" with
    // the cursor after it: one \b, then "cd", one blank and three \b.
    if (to == text_.size() && cursor_ == to) {
        // At the end of the line, as the terminal's own mode erases.
        for (std::size_t i = 0; i < columns; ++i) {
            echo.append("\b \b");
        }
        cursor_ = from;
    } else {
        moveTo(from, echo);
        const std::string_view rest = std::string_view(text_).substr(to);
        showText(rest, echo);
        echo.append(columns, ' ');
        echo.append(columnsOf(rest) + columns, '\b');
    }
    text_.erase(from, to - from);
    // The next byte starts a new character.
    characterBytesToCome_ = 0;
}

void TypedLine::moveTo(std::size_t to, std::string& echo)
{
    const std::string_view text(text_);
    // Moving left writes backspaces; moving right rewrites the characters passed over, which
    // leaves the cursor after them.
    if (to < cursor_) {
        echo.append(columnsOf(text.substr(to, cursor_ - to)), '\b');
    } else {
        showText(text.substr(cursor_, to - cursor_), echo);
    }
    cursor_ = to;
    characterBytesToCome_ = 0;
}

void TypedLine::replace(const std::string& replacement, std::string& echo)
{
    moveTo(0, echo);
    // A shorter replacement leaves old columns on screen, so they are blanked and backed over. The
    // cursor ends at the end of the line.
    const std::size_t before = columnsOf(text_);
    text_ = replacement;
    showText(text_, echo);
    const std::size_t after = columnsOf(text_);
    if (before > after) {
        echo.append(before - after, ' ');
        echo.append(before - after, '\b');
    }
    cursor_ = text_.size();
}

void TypedLine::remember()
{
    // Lines handed over in pieces, and blank lines, are not stored; the flag is reset for the next
    // line. The same line typed twice is stored twice.
    if (!std::exchange(piecesHandedOver_, false) && !isBlank(text_)) {
        try {
            history_.push_back(text_);
        } catch (const std::bad_alloc&) {
            // Only Up and Down miss the line.
        }
    }
}

std::size_t TypedLine::characterBefore(std::size_t at) const
{
    // Steps back to the lead byte of the character before at; 0 stays 0.
    if (at == 0) {
        return 0;
    }
    --at;
    while (at > 0 && continuesCharacter(static_cast<unsigned char>(text_[at]))) {
        --at;
    }
    return at;
}

std::size_t TypedLine::characterAfter(std::size_t at) const
{
    // Steps past the character at at, including its continuation bytes; the end of the text stays
    // put.
    if (at == text_.size()) {
        return at;
    }
    ++at;
    while (at < text_.size() && continuesCharacter(static_cast<unsigned char>(text_[at]))) {
        ++at;
    }
    return at;
}

void TypedLine::show(std::string& echo) const
{
    // Draws the whole line again and backs up to the cursor's place within it.
    showText(text_, echo);
    echo.append(columnsOf(std::string_view(text_).substr(cursor_)), '\b');
}

void TypedLine::clear()
{
    // The history is kept, and historyAt_ points past it, so that Up starts at the newest entry.
    // piecesHandedOver_ is left as it is, so a line handed over in pieces still stays out of the
    // history.
    text_.clear();
    cursor_ = 0;
    characterBytesToCome_ = 0;
    escape_ = Escape::none;
    lastKeyWasTab_ = false;
    historyAt_ = history_.size();
    draft_.clear();
}

void TypedLine::abandon(std::string& echo)
{
    // The cursor goes to the end first, so that whatever is written next starts after the shown
    // line.
    moveTo(text_.size(), echo);
    piecesHandedOver_ = false;
    clear();
}
