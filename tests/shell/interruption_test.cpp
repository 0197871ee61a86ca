#include "core/interruption.h"
#include "pipes.h"
#include "shell/command_loop.h"
#include "shell/console.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

// The command loop over pipes, in a thread, with the interruption requested
// from the test as the Ctrl-C handler would. Over pipes the console waits
// without looking at the request, so it is seen when the next input comes:
// deterministic, where a terminal would react at once.
class InterruptedSession : public testing::Test {
  protected:
    Pipe input;
    Pipe output;
    std::thread session;

    void SetUp() override
    {
        ASSERT_GE(input.readEnd, 0);
        ASSERT_GE(output.readEnd, 0);
        session = std::thread([this] {
            Console console(input.readEnd, output.writeEnd);
            runCommandLoop(console);
        });
        ASSERT_TRUE(read(" exit     exit\n>").ends_with(">"));
    }
    void TearDown() override
    {
        input.closeWrite();
        session.join();
        clearInterruption();
    }
    void type(const std::string& text)
    {
        ASSERT_EQ(write(input.writeEnd, text.data(), text.size()),
                  static_cast<ssize_t>(text.size()));
    }
    std::string read(const std::string& ending) { return readUntil(output.readEnd, ending); }
};

TEST_F(InterruptedSession, AtThePromptEndsTheLineAndPromptsAgain)
{
    requestInterruption();
    type("list help\n");
    EXPECT_EQ(read("\n>"), "\n>") << "the typed line is dropped";
    type("list\n");
    EXPECT_EQ(read("\n>"), "There is no polynomial.\n>");
}

TEST_F(InterruptedSession, WhileACommandWaitsAbandonsItAndWhatWasTypedAhead)
{
    type("add 1 1 2 0 3 =\nadd 2\n");
    read("Degree X: >Degree of polynomial: Enter = to finish when asked for degree\nDegree X: ");
    requestInterruption();
    type("2 5 = list\n");
    EXPECT_EQ(read("\n>"), "\nInterrupted\n>");
    type("list\n");
    EXPECT_EQ(read("\n>"), "There is 1 polynomial: \nPolinom 1: +2X+3\n>");
}

TEST_F(InterruptedSession, DuringALongGcdKeepsTheStoreAsItWas)
{
    // Degree near 1000000 with few terms, and a gcd of degree 500000.
    type("add 500000 500000 1 3 1 0 1 = add 499999 499999 1 1 2 0 1 = "
         "add 499998 499998 1 5 1 0 3 = op 1*2 y op 1*3 y\nlist\n");
    const std::string listed =
        read("Polinom 5: +X^999998+X^500005+X^500001+3X^500000+X^499998+X^8+X^5+3X^3+3\n>");
    ASSERT_TRUE(listed.ends_with("\n>"));
    const std::string list = listed.substr(listed.rfind("There are"));
    // Folded in again and again, so even a fast gcd takes long.
    std::string gcd = "gcd";
    for (int i = 0; i < 20; ++i) {
        gcd += " 4 5";
    }
    type(gcd + " = y\nlist\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    requestInterruption();
    EXPECT_TRUE(read("\n>").ends_with("Polynomial number: Polynomial number: \nInterrupted\n>"));
    type("list\n");
    EXPECT_EQ(read("\n>"), list);
}

} // namespace
