#include "shell/descriptor_input.h"

#include "core/interruption.h"
#include "shell/console.h"
#include "shell/interrupt_key.h"

#include <cerrno>
#include <string_view>
#include <unistd.h>

InputSource::Refill DescriptorInput::refill(Console& console, std::string& input)
{
    console.flush();
    // All of the room there is: after the line editor was set aside, for
    // want of memory, the room of its last line.
    input.resize(input.capacity());
    for (;;) {
        if (reading_ != Reading::bytes) {
            try {
                while (!waitForInput(fd_)) {
                }
            } catch (const Interrupted&) {
                console.cursorLine_.typedOn();
                throw;
            }
        }
        const ssize_t got = ::read(fd_, input.data(), input.size());
        if (got > 0) {
            const auto bytes = static_cast<std::size_t>(got);
            if (reading_ == Reading::terminalScreen) {
                // The terminal echoed it.
                console.cursorLine_.follow(std::string_view(input.data(), bytes));
            }
            return {Outcome::read, bytes};
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got == 0 && reading_ != Reading::bytes) {
            // Ctrl-D: the terminal can still be read after it.
            return {Outcome::typingEnded};
        }
        // End of input, or input that cannot be read: both end the dialogue.
        return {Outcome::ended};
    }
}
