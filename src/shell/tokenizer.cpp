#include "shell/tokenizer.h"

// Refills the console until a non-separator byte is buffered, dropping separators along the way,
// and returns that byte untaken; input ending first throws EndOfInput.
unsigned char skipToItemAcrossReads(Console& console)
{
    for (;;) {
        if (!console.fill()) {
            throw EndOfInput();
        }
        const std::string_view input = console.buffered();
        const std::size_t blanks = separatorRun(input);
        console.advance(blanks);
        if (blanks < input.size()) {
            return static_cast<unsigned char>(input[blanks]);
        }
    }
}
