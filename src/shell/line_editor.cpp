#include "shell/line_editor.h"

#include <algorithm>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

winsize screenSize()
{
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
        size.ws_col = 80;
        size.ws_row = 24;
    }
    return size;
}

} // namespace

std::size_t screenRowLength(std::size_t lineLength)
{
    const std::size_t columns = screenSize().ws_col;
    return lineLength == 0 ? 0 : (lineLength - 1) % columns + 1;
}

std::size_t screenRowsLength(std::size_t lineLength, std::size_t room)
{
    const winsize size = screenSize();
    const std::size_t columns = size.ws_col;
    const std::size_t lastRow = screenRowLength(lineLength);
    const std::size_t rowsAbove = (std::min(lineLength, room) - std::min(lastRow, room)) / columns;
    const std::size_t rowsAboveShown = std::min<std::size_t>(rowsAbove, size.ws_row - 1U);
    return std::min(lastRow, room) + rowsAboveShown * columns;
}

#ifdef POLYCALC_HAVE_READLINE

#include "core/interruption.h"
#include "shell/console.h"
#include "shell/interrupt_key.h"
#include "shell/messages.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>

// readline.h needs FILE declared first.
#include <readline/history.h>
#include <readline/readline.h>

namespace {

// The screen rows readline shows as its prompt for the line being read.
std::string promptRow;

// What readline's callback handed over for the line being read.
bool lineComplete = false;
std::optional<std::string> completedLine;

bool isBlank(std::string_view text)
{
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return isSeparator(static_cast<unsigned char>(c)); });
}

void takeLine(char* line)
{
    lineComplete = true;
    if (line == nullptr) {
        completedLine.reset();
    } else {
        completedLine = line;
        std::free(line);
        if (!isBlank(*completedLine)) {
            add_history(completedLine->c_str());
        }
    }
    rl_callback_handler_remove();
}

char* nextCommandWord(const char* text, int state)
{
    static std::size_t next = 0;
    if (state == 0) {
        next = 0;
    }
    const std::string_view prefix(text);
    while (next < message::kCommands.size()) {
        const std::string_view word = message::kCommands[next++].word;
        if (word.starts_with(prefix)) {
            return strndup(word.data(), word.size());
        }
    }
    return nullptr;
}

char** completeCommandWord(const char* text, int start, int)
{
    // Never file names, readline's default.
    rl_attempted_completion_over = 1;
    const bool commandPrompt = promptRow.ends_with(message::kCommandPrompt);
    const bool firstWord =
        isBlank(std::string_view(rl_line_buffer, static_cast<std::size_t>(start)));
    if (!commandPrompt || !firstWord) {
        return nullptr;
    }
    return rl_completion_matches(text, nextCommandWord);
}

// While a line is edited the terminal is in readline's mode, so two other
// signals need care: Ctrl-Z must give the terminal back before the process
// stops and take it again after, and a resized window must be redrawn. Both
// are only noted by their handlers and attended to between keys.
volatile std::sig_atomic_t stopRequested = 0;
volatile std::sig_atomic_t resized = 0;

void onStopKey(int)
{
    stopRequested = 1;
}

void onResize(int)
{
    resized = 1;
}

struct EditingSignals {
    struct sigaction previousStop {};
    struct sigaction previousResize {};

    EditingSignals()
    {
        struct sigaction action {};
        sigemptyset(&action.sa_mask);
        // No SA_RESTART: the wait for a key ends, so the signal is attended to.
        action.sa_handler = onStopKey;
        sigaction(SIGTSTP, &action, &previousStop);
        action.sa_handler = onResize;
        sigaction(SIGWINCH, &action, &previousResize);
    }
    ~EditingSignals()
    {
        sigaction(SIGTSTP, &previousStop, nullptr);
        sigaction(SIGWINCH, &previousResize, nullptr);
    }
    EditingSignals(const EditingSignals&) = delete;
    EditingSignals& operator=(const EditingSignals&) = delete;
};

void stopUntilContinued()
{
    rl_cleanup_after_signal();
    std::fflush(rl_outstream);
    struct sigaction stopping {};
    struct sigaction editing {};
    sigemptyset(&stopping.sa_mask);
    stopping.sa_handler = SIG_DFL;
    sigaction(SIGTSTP, &stopping, &editing);
    raise(SIGTSTP);
    // Continued: the line is shown again where the shell left the cursor.
    sigaction(SIGTSTP, &editing, nullptr);
    rl_reset_after_signal();
    rl_forced_update_display();
}

// A new window size. A prompt and line on one row, before and after, are
// redrawn in place. Rows that wrap cannot be: some terminals rewrap them to
// the new width and others do not, so where they now begin is unknown; the
// whole prompt and line are shown again below them instead.
void takeNewSize()
{
    int rows = 0;
    int oldColumns = 0;
    rl_get_screen_size(&rows, &oldColumns);
    rl_reset_screen_size();
    int newColumns = 0;
    rl_get_screen_size(&rows, &newColumns);
    const std::size_t shown = promptRow.size() + static_cast<std::size_t>(rl_end);
    if (shown < static_cast<std::size_t>(std::min(oldColumns, newColumns))) {
        rl_resize_terminal();
        return;
    }
    // The cursor to the end of the line, as laid out for the old width.
    rl_set_screen_size(rows, oldColumns);
    const int point = rl_point;
    rl_point = rl_end;
    rl_redisplay();
    rl_point = point;
    rl_crlf();
    rl_reset_screen_size();
    // Laid out again for the new width.
    rl_set_prompt(promptRow.c_str());
    rl_forced_update_display();
}

void attendToSignals()
{
    if (resized != 0) {
        resized = 0;
        takeNewSize();
    }
    if (stopRequested != 0) {
        stopRequested = 0;
        stopUntilContinued();
    }
    std::fflush(rl_outstream);
}

// After Ctrl-C: the cursor goes to the end of what was typed, which stays on
// the screen, and readline forgets the line and gives the terminal back.
void abandonLine()
{
    rl_point = rl_end;
    rl_redisplay();
    rl_free_line_state();
    rl_callback_sigcleanup();
    rl_cleanup_after_signal();
    rl_callback_handler_remove();
    std::fflush(rl_outstream);
}

// Whatever the init file says (when read, or read again by a key):
// readline rings its bell on standard error, which the program never
// writes; and pasted lines are taken one by one, as if typed, the terminal
// left as it was, with no extra end of line at Ctrl-D, so that the dialogue
// is the same for everyone.
void keepDialogueSettings()
{
    rl_variable_bind("bell-style", "none");
    rl_variable_bind("enable-bracketed-paste", "off");
}

// readline writes its complaints about an init file on standard error:
// while it may, standard error is /dev/null.
class StandardErrorSilenced {
  public:
    StandardErrorSilenced() : saved_(fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0))
    {
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null >= 0) {
            dup2(null, STDERR_FILENO);
            close(null);
        }
    }
    ~StandardErrorSilenced()
    {
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
    }
    StandardErrorSilenced(const StandardErrorSilenced&) = delete;
    StandardErrorSilenced& operator=(const StandardErrorSilenced&) = delete;

  private:
    int saved_;
};

} // namespace

bool lineEditorAvailable()
{
    return true;
}

void startLineEditor()
{
    // The person's own init file (INPUTRC, ~/.inputrc) shapes the editing:
    // read by rl_initialize, with its complaints silenced.
    const StandardErrorSilenced silenced;
    rl_readline_name = "polycalc";
    rl_instream = stdin;
    rl_outstream = stdout;
    // Ctrl-C is handled by the program (interrupt_key.h), Ctrl-Z and window
    // sizes while a line is read (EditingSignals), not by readline.
    rl_catch_signals = 0;
    rl_catch_sigwinch = 0;
    rl_change_environment = 0;
    rl_attempted_completion_function = completeCommandWord;
    rl_initialize();
    keepDialogueSettings();
    using_history();
}

std::optional<std::string> readEditedLine(std::string_view prompt, PromptShown shown,
                                          std::string_view unshownEnd)
{
    promptRow = prompt;
    rl_already_prompted = shown == PromptShown::yes;
    lineComplete = false;
    completedLine.reset();
    const EditingSignals signals;
    stopRequested = 0;
    resized = 0;
    rl_reset_screen_size();
    // A key may have read the init file again (re-read-init-file), or may.
    keepDialogueSettings();
    const StandardErrorSilenced silenced;
    try {
        // Inside the try: the install may run out of memory after the
        // terminal was switched to editing mode, which must be undone.
        rl_callback_handler_install(promptRow.c_str(), takeLine);
        std::fwrite(unshownEnd.data(), 1, unshownEnd.size(), rl_outstream);
        std::fflush(rl_outstream);
        while (!lineComplete) {
            if (waitForInput(fileno(rl_instream))) {
                rl_callback_read_char();
            }
            attendToSignals();
        }
    } catch (...) {
        // Interrupted (or out of memory): the terminal is given back.
        abandonLine();
        throw;
    }
    return std::move(completedLine);
}

#else // No line editor: the console reads the terminal as any other input.

bool lineEditorAvailable()
{
    return false;
}

void startLineEditor() {}

std::optional<std::string> readEditedLine(std::string_view, PromptShown, std::string_view)
{
    return std::nullopt;
}

#endif
