// Memory running out at any allocation of a session, and a session run in an
// address space too small for it: the run always ends normally, quietly,
// each failure ends one command with "Not enough memory" on its own line, and
// the store then lists exactly as before that command.

#include "failing_allocator.h"

#include "core/arithmetic_error.h"
#include "core/interruption.h"
#include "core/polynomial.h"
#include "core/polynomial_store.h"
#include "shell/command_loop.h"
#include "shell/console.h"
#include "shell/line_editor.h"
#include "shell/printing.h"

#ifdef POLYCALC_HAVE_READLINE
#include "shell/line_editor_memory.h"
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

using failing_allocator::Mode;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
constexpr bool kAddressSanitizer = __has_feature(address_sanitizer);
#else
constexpr bool kAddressSanitizer = false;
#endif

constexpr std::string_view kNoMemory = "Not enough memory\n";

std::string sessionText(const std::string& name)
{
    std::ifstream file(std::string(POLYCALC_MEMORY_SESSIONS) + "/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// An anonymous file holding the given bytes, positioned at its start.
int fileWith(std::string_view bytes)
{
    const int fd = memfd_create("session", MFD_CLOEXEC);
    std::size_t done = 0;
    while (fd >= 0 && done < bytes.size()) {
        const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
        if (put <= 0) {
            break;
        }
        done += static_cast<std::size_t>(put);
    }
    lseek(fd, 0, SEEK_SET);
    return fd;
}

std::string contentsOf(int fd)
{
    std::string text;
    lseek(fd, 0, SEEK_SET);
    char chunk[1 << 16];
    for (ssize_t got; (got = read(fd, chunk, sizeof chunk)) > 0;) {
        text.append(chunk, static_cast<std::size_t>(got));
    }
    return text;
}

struct Outcome {
    int status = 0;
    std::string output;
    std::string errors;
};

// Where a listing begins: "There is ..." or "There are ...".
constexpr std::string_view kListing = "There ";

// What the listing at `at` says, up to the next prompt.
std::string listingAt(const std::string& output, std::size_t at)
{
    const std::size_t end = output.find('>', at);
    return output.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// Checks a run against the run of the same session with memory to spare.
// Every session lists the store at its start and after every command.
//
// A session typed at a terminal (typed) is read a line at a time by the line
// editor, whose allocations fail while a line is read, before any command
// runs on it: the line may be lost, or read without the line editor once its
// reserve is gone, and then without the echo the person saw as they typed
// ahead. There the run must end as usual, quietly; what changes the store
// is the commands', which the piped sessions check.
void expectFailuresAreClean(const Outcome& run, const std::string& reference, bool typed = false)
{
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "");
    const std::string& out = run.output;
    if (typed || out.empty()) {
        return; // not even the console could be set up: the run ends quietly
    }
    if (out == kNoMemory) {
        return; // too little memory to start, said so
    }
    EXPECT_EQ(out.back(), '>') << "the run did not reach its exit";
    bool first = true;
    for (std::size_t at = out.find(kNoMemory); at != std::string::npos;
         at = out.find(kNoMemory, at + 1), first = false) {
        ASSERT_TRUE(at == 0 || out[at - 1] == '\n') << "not on a line of its own at " << at;
        if (first) {
            // Up to the failure, the run said what it says with memory to spare.
            std::string before = out.substr(0, at);
            const bool lineEnded =
                before.ends_with('\n') && reference.compare(0, before.size(), before) != 0;
            if (lineEnded) {
                before.pop_back();
            }
            ASSERT_EQ(reference.compare(0, before.size(), before), 0)
                << "the output differs before the failure at " << at;
        }
        const std::size_t listedBefore = out.rfind(kListing, at);
        const std::size_t listedAfter = out.find(kListing, at);
        ASSERT_NE(listedAfter, std::string::npos) << "no listing after the failure at " << at;
        const std::string expected = listedBefore == std::string::npos
                                         ? std::string("There is no polynomial.\n")
                                         : listingAt(out, listedBefore);
        ASSERT_EQ(listingAt(out, listedAfter), expected)
            << "the store changed in the command that failed at " << at;
    }
}

// Runs a session in this process over files, as the program runs, with
// allocation number failAt failing as mode says (never, for 0).
Outcome runFailing(const std::string& session, std::uint64_t failAt, Mode mode, bool& failed)
{
    const int input = fileWith(session);
    const int output = fileWith("");
    const int errors = fileWith("");
    const int savedErrors = dup(STDERR_FILENO);
    dup2(errors, STDERR_FILENO);
    Outcome run;
    failing_allocator::arm(failAt == 0 ? UINT64_MAX : failAt, mode);
    try {
        Console console(input, output);
        run.status = runCommandLoop(console);
    } catch (const std::bad_alloc&) {
        // As the program itself: no console, no run, status 1.
        run.status = 1;
    }
    failing_allocator::disarm();
    failed = failing_allocator::anyFailed();
    dup2(savedErrors, STDERR_FILENO);
    close(savedErrors);
    run.output = contentsOf(output);
    run.errors = contentsOf(errors);
    close(input);
    close(output);
    close(errors);
    return run;
}

struct Sweep {
    std::string session;
    Mode mode;

    friend void PrintTo(const Sweep& s, std::ostream* os)
    {
        *os << s.session << (s.mode == Mode::fromThenOn ? " from then on" : " only that one");
    }
};

class AllocationFailureTest : public testing::TestWithParam<Sweep> {};

// Whether allocations go through failing_allocator (valgrind, for one,
// puts its own operator new in place of every other).
bool allocationsAreCounted()
{
    failing_allocator::arm(UINT64_MAX, Mode::onlyThatOne);
    int* volatile probe = new int(1);
    delete probe;
    failing_allocator::disarm();
    return failing_allocator::allocations() == 1;
}

// Fails allocation 1, 2, 3 ... in turn until a run needs no more.
TEST_P(AllocationFailureTest, EveryAllocationMayFail)
{
    if (!allocationsAreCounted()) {
        GTEST_SKIP() << "operator new is not the test's own here";
    }
    const std::string session = sessionText(GetParam().session);
    bool failed = false;
    const Outcome reference = runFailing(session, 0, GetParam().mode, failed);
    ASSERT_FALSE(failed);
    ASSERT_EQ(reference.output.find(kNoMemory), std::string::npos);
    std::uint64_t failAt = 1;
    for (;; ++failAt) {
        const Outcome run = runFailing(session, failAt, GetParam().mode, failed);
        if (!failed) {
            EXPECT_EQ(run.output, reference.output);
            break;
        }
        SCOPED_TRACE("allocation " + std::to_string(failAt) + " failed");
        expectFailuresAreClean(run, reference.output);
        if (testing::Test::HasFailure()) {
            break;
        }
    }
    EXPECT_GT(failAt, 10U) << "the session hardly allocates: it tests nothing";
    RecordProperty("Allocations", std::to_string(failAt - 1));
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, AllocationFailureTest,
    testing::Values(Sweep{"commands.in", Mode::fromThenOn}, Sweep{"commands.in", Mode::onlyThatOne},
                    Sweep{"products.in", Mode::fromThenOn}, Sweep{"products.in", Mode::onlyThatOne},
                    Sweep{"gcds.in", Mode::fromThenOn}, Sweep{"gcds.in", Mode::onlyThatOne},
                    Sweep{"long_output.in", Mode::fromThenOn},
                    Sweep{"long_output.in", Mode::onlyThatOne}),
    [](const auto& info) {
        const std::string& session = info.param.session;
        return session.substr(0, session.find('.')) +
               (info.param.mode == Mode::fromThenOn ? "_fromThenOn" : "_onlyThatOne");
    });

#ifdef POLYCALC_HAVE_READLINE

// A pseudo-terminal's two ends, both -1 where none can be opened (a build
// chroot without /dev/pts, say).
struct PseudoTerminal {
    int master = -1;
    int terminal = -1;
};

PseudoTerminal openPseudoTerminal()
{
    PseudoTerminal ends;
    ends.master = posix_openpt(O_RDWR | O_NOCTTY);
    if (ends.master < 0) {
        return ends;
    }
    const char* name =
        grantpt(ends.master) == 0 && unlockpt(ends.master) == 0 ? ptsname(ends.master) : nullptr;
    ends.terminal = name != nullptr ? open(name, O_RDWR | O_NOCTTY) : -1;
    if (ends.terminal < 0) {
        close(ends.master);
        ends.master = -1;
    }
    return ends;
}

// A pseudo-terminal in place of this process's standard input and output
// for one run, and a person at it on a thread of its own, who types the
// session once line editing has begun (the first prompt shows): the line
// editor has the terminal's echo off by then, so every character typed is
// shown by the line editor alone, as it reads it, the same in every run.
// That thread allocates nothing, so the count of allocations stays the run's.
class TypingTerminal {
  public:
    // What the screen shows is also written to `copy` as it is read, so that
    // a run killed for never ending leaves what it showed.
    TypingTerminal(std::string typed, int copy)
        : typed_(std::move(typed)), copy_(copy), shown_(kRoom)
    {
        const PseudoTerminal ends = openPseudoTerminal();
        master_ = ends.master;
        const int terminal = ends.terminal;
        termios modes{};
        tcgetattr(terminal, &modes);
        modes.c_oflag &= ~tcflag_t{OPOST}; // line ends as written
        tcsetattr(terminal, TCSANOW, &modes);
        std::fflush(stdout);
        savedInput_ = dup(STDIN_FILENO);
        savedOutput_ = dup(STDOUT_FILENO);
        dup2(terminal, STDIN_FILENO);
        dup2(terminal, STDOUT_FILENO);
        close(terminal);
        person_ = std::thread([this] { typeAndWatch(); });
    }
    TypingTerminal(const TypingTerminal&) = delete;
    TypingTerminal& operator=(const TypingTerminal&) = delete;

    // Gives standard input and output back, once the person has read (and
    // copied) all the run showed.
    void finish()
    {
        std::fflush(stdout);
        dup2(savedInput_, STDIN_FILENO);
        dup2(savedOutput_, STDOUT_FILENO);
        close(savedInput_);
        close(savedOutput_);
        person_.join(); // the terminal closed, the person reads to its end
        close(master_);
    }

  private:
    // Types the session once the first prompt shows; and whenever the run
    // then waits a while, Ctrl-U (the line typed so far erased) and Ctrl-D
    // (the end of input), for a run whose failures took the line "exit".
    void typeAndWatch()
    {
        bool typed = false;
        for (;;) {
            pollfd screen{master_, POLLIN, 0};
            if (poll(&screen, 1, 200) == 0) {
                if (typed) {
                    [[maybe_unused]] const ssize_t ended = write(master_, "\x15\x04", 2);
                }
                continue;
            }
            const ssize_t got =
                read(master_, shown_.data() + shownSize_, shown_.size() - shownSize_);
            if (got <= 0) {
                return; // closed (or the screen full: the check will tell)
            }
            [[maybe_unused]] const ssize_t copied =
                write(copy_, shown_.data() + shownSize_, static_cast<std::size_t>(got));
            shownSize_ += static_cast<std::size_t>(got);
            if (!typed &&
                std::string_view(shown_.data(), shownSize_).find('>') != std::string_view::npos) {
                [[maybe_unused]] const ssize_t written =
                    write(master_, typed_.data(), typed_.size());
                typed = true;
            }
        }
    }

    std::string typed_;
    int copy_;
    int master_ = -1;
    int savedInput_ = -1;
    int savedOutput_ = -1;
    static constexpr std::size_t kRoom = std::size_t{1} << 16;
    std::vector<char> shown_;
    std::size_t shownSize_ = 0;
    std::thread person_;
};

// Whether a pseudo-terminal can be opened here: a build chroot without
// /dev/pts has none, and then a typed run cannot happen at all.
bool pseudoTerminalOpens()
{
    const PseudoTerminal ends = openPseudoTerminal();
    if (ends.terminal < 0) {
        return false;
    }
    close(ends.terminal);
    close(ends.master);
    return true;
}

// Runs a session typed at a terminal, its lines read by readline, with
// allocation number failAt failing as mode says (never, for 0): readline's
// allocations are counted and failed with operator new's, from the line
// editor's start on. Each run is a process of its own, as the program is:
// readline's state is the process's.
Outcome runTyped(const std::string& session, std::uint64_t failAt, Mode mode, bool& failed)
{
    const int output = fileWith("");
    const int errors = fileWith("");
    const pid_t child = fork();
    if (child == 0) {
        dup2(errors, STDERR_FILENO);
        // A run that waits for ever fails instead (killed by the alarm).
        alarm(60);
        TypingTerminal terminal(session, output);
        setLineEditorMemory([](void* memory, std::size_t bytes) {
            return failing_allocator::reallocate(memory, bytes);
        });
        int status = 1;
        failing_allocator::arm(failAt == 0 ? UINT64_MAX : failAt, mode);
        try {
            Console console(STDIN_FILENO, STDOUT_FILENO);
            startLineEditor();
            console.useTerminal(true);
            status = runCommandLoop(console);
        } catch (const std::bad_alloc&) {
            status = 1;
        }
        failing_allocator::disarm();
        terminal.finish();
        // The status, and whether an allocation failed, as one exit status.
        _exit(status + (failing_allocator::anyFailed() ? 2 : 0));
    }
    int status = 0;
    waitpid(child, &status, 0);
    Outcome run;
    const int exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    failed = exitStatus == 3;
    run.status = exitStatus == 3 ? 1 : exitStatus;
    run.output = contentsOf(output);
    run.errors = contentsOf(errors);
    close(output);
    close(errors);
    return run;
}

// Fails allocation 1, 2, 3 ... of a session typed at a terminal, readline's
// among them, each alone or with every later one, until a run needs no
// more. With memory short for good the end of typing still ends the run.
class TypedAllocationFailureTest : public testing::TestWithParam<Mode> {};

TEST_P(TypedAllocationFailureTest, EveryAllocationMayFail)
{
    if (!allocationsAreCounted()) {
        GTEST_SKIP() << "operator new is not the test's own here";
    }
    if (!pseudoTerminalOpens()) {
        GTEST_SKIP() << "no pseudo-terminal can be opened here (is /dev/pts mounted?)";
    }
    const std::string session = sessionText("typed.in");
    bool failed = false;
    const Outcome reference = runTyped(session, 0, Mode::onlyThatOne, failed);
    ASSERT_FALSE(failed);
    ASSERT_EQ(reference.output.find(kNoMemory), std::string::npos);
    // readline read and echoed the lines.
    ASSERT_NE(reference.output.find(">list\nThere "), std::string::npos) << reference.output;
    std::uint64_t failAt = 1;
    for (;; ++failAt) {
        const Outcome run = runTyped(session, failAt, GetParam(), failed);
        // What it showed last tells where it stood.
        constexpr std::size_t kShownAtEnd = 600;
        ASSERT_NE(run.status, 128 + SIGALRM)
            << "with allocation " << failAt << " failing, the run never ended; it showed "
            << run.output.size() << " bytes, ending\n"
            << run.output.substr(run.output.size() - std::min(run.output.size(), kShownAtEnd));
        if (!failed) {
            EXPECT_EQ(run.output, reference.output);
            break;
        }
        SCOPED_TRACE("allocation " + std::to_string(failAt) + " failed");
        expectFailuresAreClean(run, reference.output, true);
        if (testing::Test::HasFailure()) {
            break;
        }
    }
    RecordProperty("Allocations", std::to_string(failAt - 1));
}

INSTANTIATE_TEST_SUITE_P(Modes, TypedAllocationFailureTest,
                         testing::Values(Mode::onlyThatOne, Mode::fromThenOn),
                         [](const testing::TestParamInfo<Mode>& info) {
                             return info.param == Mode::fromThenOn ? "fromThenOn" : "onlyThatOne";
                         });

// With no memory for the line editor's reserve, the editor is set aside
// and the terminal's own lines are read, so the run goes on (a polynomial
// can be deleted to free memory) rather than ending at the next read.
TEST(LineEditorSetAsideTest, TheTerminalsOwnLinesAreRead)
{
    if (!allocationsAreCounted()) {
        GTEST_SKIP() << "operator new is not the test's own here";
    }
    if (!pseudoTerminalOpens()) {
        GTEST_SKIP() << "no pseudo-terminal can be opened here (is /dev/pts mounted?)";
    }
    const auto [master, terminal] = openPseudoTerminal();
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(write(master, "list\n", 5), 5);
    std::string buffered;
    bool filled = false;
    {
        Console console(terminal, terminal);
        console.useTerminal(true);
        setLineEditorMemory([](void* memory, std::size_t bytes) {
            return failing_allocator::reallocate(memory, bytes);
        });
        failing_allocator::arm(1, Mode::fromThenOn);
        filled = console.fill();
        failing_allocator::disarm();
        setLineEditorMemory(std::realloc);
        buffered = console.buffered();
    }
    close(terminal);
    close(master);
    EXPECT_TRUE(filled);
    EXPECT_EQ(buffered, "list\n");
}

#endif

// Runs the program itself on a session with its address space limited to
// limitKb (none for 0), as `ulimit -v` does.
Outcome runProgram(const std::string& session, std::uint64_t limitKb)
{
    const int input = fileWith(session);
    const int output = fileWith("");
    const int errors = fileWith("");
    Outcome run;
    const pid_t child = fork();
    if (child == 0) {
        dup2(input, STDIN_FILENO);
        dup2(output, STDOUT_FILENO);
        dup2(errors, STDERR_FILENO);
        if (limitKb > 0) {
            const rlimit limit{limitKb * 1024, limitKb * 1024};
            setrlimit(RLIMIT_AS, &limit);
        }
        execl(POLYCALC_PROGRAM, POLYCALC_PROGRAM, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.output = contentsOf(output);
    run.errors = contentsOf(errors);
    close(input);
    close(output);
    close(errors);
    return run;
}

// The dynamic loader's status when it cannot map the program's libraries.
constexpr int kNotLoaded = 127;

// The smallest address space, in steps of stepKb, in which the dynamic
// loader can start the program.
std::uint64_t smallestStartKb(std::uint64_t stepKb)
{
    std::uint64_t low = 0;         // too small (or untried)
    std::uint64_t high = 1U << 20; // 1 GB: surely enough
    while (high - low > stepKb) {
        const std::uint64_t middle = (low + high) / 2;
        const bool started = runProgram("exit", middle).status != kNotLoaded;
        (started ? high : low) = middle;
    }
    return high;
}

class AddressSpaceTest : public testing::TestWithParam<std::string> {};

// From the smallest address space in which the program starts, upwards in
// small steps until the session runs as with memory to spare.
TEST_P(AddressSpaceTest, EveryLimitEndsCleanly)
{
    if (kAddressSanitizer) {
        GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space";
    }
    constexpr std::uint64_t kStepKb = 32;
    const std::string session = sessionText(GetParam());
    const Outcome reference = runProgram(session, 0);
    ASSERT_EQ(reference.status, 1);
    ASSERT_EQ(reference.output.find(kNoMemory), std::string::npos);
    const std::uint64_t startKb = smallestStartKb(kStepKb);
    std::uint64_t limitKb = startKb;
    for (;; limitKb += kStepKb) {
        const Outcome run = runProgram(session, limitKb);
        if (run.output == reference.output) {
            break;
        }
        if (run.status == kNotLoaded && run.output.empty()) {
            continue; // the loader's margin varies a little with where libraries land
        }
        SCOPED_TRACE("limit " + std::to_string(limitKb) + " kB");
        expectFailuresAreClean(run, reference.output);
        if (testing::Test::HasFailure()) {
            break;
        }
    }
    RecordProperty("FromKb", std::to_string(startKb));
    RecordProperty("ToKb", std::to_string(limitKb));
}

INSTANTIATE_TEST_SUITE_P(Sessions, AddressSpaceTest,
                         testing::Values("commands.in", "products.in", "gcds.in", "long_output.in"),
                         [](const auto& info) {
                             return info.param.substr(0, info.param.find('.'));
                         });

// Listing and printing a long polynomial need no more memory than storing
// it: 200001 coefficients -2147483648 (4 MB of output each time) are
// listed and printed in full in an address space of 16 MB, which once cut
// the run short with std::bad_alloc.
TEST(AddressSpaceTest, LongOutputsNeedNoMemoryOfTheirOwn)
{
    if (kAddressSanitizer) {
        GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space";
    }
    std::string session = "add 200000";
    for (int power = 0; power <= 200000; ++power) {
        session.append(" ").append(std::to_string(power)).append(" -2147483648");
    }
    session += " = list op 1 n list exit\n";
    const Outcome run = runProgram(session, 16000);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.output.find(kNoMemory), std::string::npos);
    EXPECT_TRUE(run.output == runProgram(session, 0).output);
}

// Whether an Error can be made and caught with no memory left at all.
template <typename Error> bool madeWithNoMemoryLeft()
{
    failing_allocator::arm(1, Mode::fromThenOn);
    bool caught = false;
    try {
        throw Error();
    } catch (const Error&) {
        caught = true;
    } catch (const std::bad_alloc&) {
    }
    failing_allocator::disarm();
    return caught && !failing_allocator::anyFailed();
}

// The exceptions that carry the run's control and the arithmetic's reports
// reach their handlers with memory gone for good: one that allocated its
// text would become std::bad_alloc, and the end of input then read as "Not
// enough memory", said for ever.
TEST(ExceptionMemoryTest, EachIsMadeWithNoMemoryLeft)
{
    if (!allocationsAreCounted()) {
        GTEST_SKIP() << "operator new is not the test's own here";
    }
    EXPECT_TRUE(madeWithNoMemoryLeft<EndOfInput>());
    EXPECT_TRUE(madeWithNoMemoryLeft<OutputFailed>());
    EXPECT_TRUE(madeWithNoMemoryLeft<Interrupted>());
    EXPECT_TRUE(madeWithNoMemoryLeft<CoefficientOverflow>());
    EXPECT_TRUE(madeWithNoMemoryLeft<DegreeOverflow>());
}

// The longest printed form there is (degree 1000000, every coefficient
// -2147483648: 20 MB of text) is written without a single allocation, so
// printing needs no memory beyond the console's fixed output buffer.
TEST(PrintingMemoryTest, TheLongestListingAllocatesNothing)
{
    if (!allocationsAreCounted()) {
        GTEST_SKIP() << "operator new is not the test's own here";
    }
    PolynomialStore store;
    storeAppend(store, Polynomial{std::vector<std::int32_t>(kMaxDegree + 1, INT32_MIN)});
    storeAppend(store, Polynomial{{0, 1}});
    const int output = fileWith("");
    {
        Console console(-1, output);
        failing_allocator::arm(1, Mode::fromThenOn);
        cmdList(console, store);
        console.flush();
        failing_allocator::disarm();
    }
    EXPECT_FALSE(failing_allocator::anyFailed());
    const std::string listed = contentsOf(output);
    close(output);
    std::string expected = "There are 2 polynomials: \nPolinom 1: ";
    for (std::int64_t power = kMaxDegree; power >= 2; --power) {
        expected += "-2147483648X^" + std::to_string(power);
    }
    expected += "-2147483648X-2147483648\nPolinom 2: +X\n";
    EXPECT_EQ(listed.size(), expected.size());
    EXPECT_TRUE(listed == expected);
}

} // namespace
