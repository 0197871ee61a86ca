#include "pipes.h"
#include "shell/command_loop.h"
#include "shell/console.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// A prompt must be visible before the program waits for the answer, even
// though output is otherwise held back while typed-ahead input is answered.
TEST(ConsoleTest, PromptIsVisibleBeforeWaitingForInput)
{
    Pipe input;
    Pipe output;
    ASSERT_GE(input.readEnd, 0);
    ASSERT_GE(output.readEnd, 0);
    std::thread session([&] {
        Console console(input.readEnd, output.writeEnd);
        runCommandLoop(console);
    });

    EXPECT_TRUE(readUntil(output.readEnd, " exit     exit\n>").size() > 0);
    ASSERT_EQ(write(input.writeEnd, "list add\n", 9), 9);
    EXPECT_EQ(readUntil(output.readEnd, "Degree of polynomial: "),
              "There is no polynomial.\n>Degree of polynomial: ");
    ASSERT_EQ(write(input.writeEnd, "0 0 ", 4), 4);
    EXPECT_EQ(readUntil(output.readEnd, "Coefficient: "),
              "Enter = to finish when asked for degree\nDegree X: Coefficient: ");

    input.closeWrite();
    session.join();
    EXPECT_EQ(readUntil(output.readEnd, "\n"), "\n")
        << "end of input ends the run with one end of line";
}

// Once nobody reads the output any more, the run stops instead of computing on.
TEST(ConsoleTest, ClosedOutputEndsTheRun)
{
    std::signal(SIGPIPE, SIG_IGN);
    Pipe input;
    Pipe output;
    output.closeRead();
    std::string script;
    for (int i = 0; i < 100000; ++i) {
        script += "help\n";
    }
    std::thread feeder([&] {
        // The session stops reading early, so the feeder may meet a closed pipe.
        std::size_t done = 0;
        while (done < script.size()) {
            const ssize_t put = write(input.writeEnd, script.data() + done, script.size() - done);
            if (put <= 0)
                break;
            done += static_cast<std::size_t>(put);
        }
        input.closeWrite();
    });
    Console console(input.readEnd, output.writeEnd);
    EXPECT_EQ(runCommandLoop(console), 1);
    input.closeRead();
    feeder.join();
}

} // namespace
