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
#include "shell/command_table.h"
#include "shell/console.h"
#include "shell/interrupt_key.h"
#include "shell/line_editor_memory.h"
#include "shell/tokenizer.h"

#include <algorithm>
#include <array>
#include <csetjmp>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <new>
#include <type_traits>
#include <utility>

// readline.h needs FILE declared first.
#include <readline/history.h>
#include <readline/readline.h>

// readline's memory. readline documents no way back from a failed
// allocation: its own xmalloc writes to standard error and ends the process.
// Here (lineEditorAllocate) a request that malloc refuses is met from a few
// blocks obtained from malloc beforehand, which readline may free or grow as
// its own: the call into readline runs to its end with every allocation met
// and its data whole, and only then is the line abandoned, as after Ctrl-C,
// and std::bad_alloc thrown, from C++ code. The reserve is made whole again
// before the next line; while it cannot be, lines are read without readline,
// as the terminal gives them.
//
// Only a request the reserve cannot meet (larger than a block, or the blocks
// gone within one call) jumps back out of readline, through the one seam
// for it, OutOfMemoryEscape, below.
namespace {

void* (*reallocateMemory)(void*, std::size_t) = std::realloc;

// readline asks for far less at a time while a line is edited, but for a
// line longer than a block.
constexpr std::size_t kReserveBlockBytes = std::size_t{1} << 14;
constexpr std::size_t kReserveBlocks = 4;
std::array<void*, kReserveBlocks> reserve{};

// The way out of readline when memory runs out beyond the reserve, and the
// only place where the program jumps. Every call into readline goes through
// call(), which notes where it stands; lineEditorAllocate, called by
// readline, jumps back there (jump()) when it cannot meet a request. No C++
// object with a destructor lives in the frames the jump leaves, so the jump
// itself is defined; but whatever readline was changing then may be left
// half done, which readline does not document as safe. So after a jump
// readline is only told to give the terminal back, and never used again in
// the run (givenUp()): lines are read without it from then on. Whether or
// not it jumped, a shortage is reported by throwIfShort(), from C++ frames
// once readline has returned.
class OutOfMemoryEscape {
  public:
    // Calls a readline function; throwIfShort() then says whether memory ran
    // out in it. Once given up, calls nothing and notes a shortage.
    template <typename Result, typename... Parameters>
    void call(Result (*function)(Parameters...),
              std::type_identity_t<Parameters>... arguments) noexcept
    {
        if (givenUp_) {
            shortage_ = true;
            return;
        }
        std::jmp_buf here;
        std::jmp_buf* const outer = landing_;
        if (setjmp(here) != 0) {
            landing_ = outer;
            givenUp_ = true;
            return;
        }
        landing_ = &here;
        function(arguments...);
        landing_ = outer;
    }
    // Back to the call() that runs, from readline's allocation.
    [[noreturn]] void jump() const noexcept
    {
        // Every call into readline goes through call(), so the abort cannot
        // happen: it is what readline itself would do.
        if (landing_ == nullptr) {
            std::abort();
        }
        std::longjmp(*landing_, 1);
    }
    // Memory ran out in the call that runs (met from the reserve or not).
    void noteShortage() noexcept { shortage_ = true; }
    // Before a line is read: no shortage so far.
    void clearShortage() noexcept { shortage_ = false; }
    // Throws std::bad_alloc if memory ran out in a call since clearShortage().
    void throwIfShort() const
    {
        if (shortage_) {
            throw std::bad_alloc();
        }
    }
    bool givenUp() const noexcept { return givenUp_; }

  private:
    bool shortage_ = false;
    bool givenUp_ = false;
    std::jmp_buf* landing_ = nullptr;
};

OutOfMemoryEscape escape;

// Whether the reserve is whole, after trying to make it so.
bool keepReserve() noexcept
{
    bool whole = true;
    for (void*& block : reserve) {
        if (block == nullptr) {
            block = reallocateMemory(nullptr, kReserveBlockBytes);
            whole = whole && block != nullptr;
        }
    }
    return whole;
}

void* fromReserve(void* memory, std::size_t bytes) noexcept
{
    if (bytes > kReserveBlockBytes) {
        return nullptr;
    }
    for (void*& block : reserve) {
        if (block != nullptr) {
            void* const taken = std::exchange(block, nullptr);
            if (memory != nullptr) {
                std::memcpy(taken, memory, std::min(malloc_usable_size(memory), bytes));
                std::free(memory);
            }
            return taken;
        }
    }
    return nullptr;
}

} // namespace

void* lineEditorAllocate(void* memory, std::size_t bytes) noexcept
{
    // readline never asks for 0 bytes; realloc would take that as a free.
    bytes = std::max<std::size_t>(bytes, 1);
    if (void* fresh = reallocateMemory(memory, bytes)) {
        return fresh;
    }
    escape.noteShortage();
    if (void* fresh = fromReserve(memory, bytes)) {
        return fresh;
    }
    escape.jump();
}

bool lineEditorUsable()
{
    return !escape.givenUp() && keepReserve();
}

void setLineEditorMemory(void* (*reallocate)(void*, std::size_t)) noexcept
{
    for (void*& block : reserve) {
        std::free(std::exchange(block, nullptr));
    }
    reallocateMemory = reallocate;
}

namespace {

// The screen rows readline shows as its prompt for the line being read.
std::string promptRow;
// What Tab completes in the line being read.
Completion completion = Completion::none;

// What readline's callback handed over for the line being read: the line
// (readline's, to be freed), nullptr at the end of input.
bool lineComplete = false;
char* completedLine = nullptr;

// Called by readline, so it allocates nothing: the line is taken over once
// readline has returned.
void takeLine(char* line)
{
    lineComplete = true;
    completedLine = line;
    rl_callback_handler_remove();
}

char* nextCommandWord(const char* text, int state)
{
    static std::size_t next = 0;
    if (state == 0) {
        next = 0;
    }
    const std::string_view prefix(text);
    while (next < kCommands.size()) {
        const std::string_view word = kCommands[next++].word;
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
    const bool firstWord =
        isBlank(std::string_view(rl_line_buffer, static_cast<std::size_t>(start)));
    if (completion != Completion::commandWords || !firstWord) {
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
    escape.call(rl_cleanup_after_signal);
    std::fflush(rl_outstream);
    struct sigaction stopping {};
    struct sigaction editing {};
    sigemptyset(&stopping.sa_mask);
    stopping.sa_handler = SIG_DFL;
    sigaction(SIGTSTP, &stopping, &editing);
    raise(SIGTSTP);
    // Continued: the line is shown again where the shell left the cursor.
    sigaction(SIGTSTP, &editing, nullptr);
    escape.call(rl_reset_after_signal);
    escape.call(rl_forced_update_display);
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
        escape.call(takeNewSize);
    }
    if (stopRequested != 0) {
        stopRequested = 0;
        stopUntilContinued();
    }
    std::fflush(rl_outstream);
    escape.throwIfShort();
}

// After Ctrl-C (or a shortage of memory): the cursor goes to the end of what
// was typed, which stays on the screen, and readline forgets the line and
// gives the terminal back.
void abandonLine() noexcept
{
    if (escape.givenUp()) {
        // Only the terminal's modes, as readline found them, are put back.
        rl_callback_handler_remove();
    } else {
        if (!lineComplete) {
            rl_point = rl_end;
            escape.call(rl_redisplay);
        }
        escape.call(rl_free_line_state);
        escape.call(rl_callback_sigcleanup);
        escape.call(rl_cleanup_after_signal);
        escape.call(rl_callback_handler_remove);
    }
    std::fflush(rl_outstream);
    std::free(completedLine);
    completedLine = nullptr;
}

// Whatever the init file says (when read, or read again by a key):
// readline rings its bell on standard error, which the program never
// writes; and pasted lines are taken one by one, as if typed, the terminal
// left as it was, with no extra end of line at Ctrl-D, so that the dialogue
// is the same for everyone.
void keepDialogueSettings()
{
    escape.call(rl_variable_bind, "bell-style", "none");
    escape.call(rl_variable_bind, "enable-bracketed-paste", "off");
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
    escape.clearShortage();
    keepReserve();
    escape.call(rl_initialize);
    keepDialogueSettings();
    escape.call(using_history);
    escape.throwIfShort();
}

std::optional<std::string> readEditedLine(std::string_view prompt, PromptShown shown,
                                          Completion completes, std::string_view unshownEnd)
{
    promptRow = prompt;
    completion = completes;
    rl_already_prompted = shown == PromptShown::yes;
    lineComplete = false;
    completedLine = nullptr;
    escape.clearShortage();
    const EditingSignals signals;
    stopRequested = 0;
    resized = 0;
    // A key may have read the init file again (re-read-init-file), or may.
    keepDialogueSettings();
    const StandardErrorSilenced silenced;
    try {
        escape.call(rl_reset_screen_size);
        // Inside the try: the install may run out of memory after the
        // terminal was switched to editing mode, which must be undone.
        escape.call(rl_callback_handler_install, promptRow.c_str(), takeLine);
        escape.throwIfShort();
        std::fwrite(unshownEnd.data(), 1, unshownEnd.size(), rl_outstream);
        std::fflush(rl_outstream);
        while (!lineComplete) {
            if (waitForInput(fileno(rl_instream))) {
                escape.call(rl_callback_read_char);
                escape.throwIfShort();
            }
            attendToSignals();
        }
        if (completedLine != nullptr && !isBlank(completedLine)) {
            escape.call(add_history, static_cast<const char*>(completedLine));
            escape.throwIfShort();
        }
    } catch (...) {
        // Interrupted (or out of memory): the terminal is given back.
        abandonLine();
        throw;
    }
    if (completedLine == nullptr) {
        return std::nullopt;
    }
    struct Taken {
        char* line;
        ~Taken() { std::free(line); }
    } const taken{std::exchange(completedLine, nullptr)};
    return std::string(taken.line);
}

#else // No line editor: the console reads the terminal as any other input.

bool lineEditorAvailable()
{
    return false;
}

bool lineEditorUsable()
{
    return false;
}

void startLineEditor() {}

std::optional<std::string> readEditedLine(std::string_view, PromptShown, Completion,
                                          std::string_view)
{
    return std::nullopt;
}

#endif
