#include "shell/program_arguments.h"

#include "pipes.h"

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Asked {
    std::vector<const char*> arguments;
    std::optional<int> status;
    std::string firstLine; // how what is written begins
};

// --help and --version are answered wherever they stand; every other
// argument leaves the dialogue to run, and nothing is written.
TEST(ProgramArgumentsTest, AnswersHelpAndVersionAndIgnoresTheRest)
{
    const std::vector<Asked> cases{
        {{"--help"}, 0, "Usage: polycalc [--help | --version]\n"},
        {{"--version"}, 0, "polycalc "},
        {{"file", "--version", "--help"}, 0, "polycalc "},
        {{}, std::nullopt, ""},
        {{"-h", "-v", "help", "--helps", "--", "-"}, std::nullopt, ""},
    };
    for (const Asked& asked : cases) {
        Pipe output;
        ASSERT_GE(output.readEnd, 0);
        EXPECT_EQ(answerProgramArguments(asked.arguments, output.writeEnd), asked.status);
        output.closeWrite();
        const std::string written = readUntil(output.readEnd, "\n\n"); // to the end
        const std::string name = asked.arguments.empty() ? "none" : asked.arguments[0];
        EXPECT_TRUE(written.starts_with(asked.firstLine)) << name << ": " << written;
        if (asked.firstLine.empty()) {
            EXPECT_EQ(written, "") << name;
        }
    }
}

// The usage says what the program is, how it is used, and where its manual is.
TEST(ProgramArgumentsTest, UsageNamesTheManualPage)
{
    Pipe output;
    ASSERT_GE(output.readEnd, 0);
    const std::vector<const char*> help{"--help"};
    ASSERT_EQ(answerProgramArguments(help, output.writeEnd), 0);
    output.closeWrite();
    const std::string usage = readUntil(output.readEnd, "\n\n");
    EXPECT_NE(usage.find("polynomials"), std::string::npos) << usage;
    EXPECT_NE(usage.find("--version"), std::string::npos) << usage;
    EXPECT_TRUE(usage.ends_with("The manual page: man polycalc\n")) << usage;
}

// An answer that cannot be written ends the program with status 1.
TEST(ProgramArgumentsTest, UnwritableAnswerFails)
{
    std::signal(SIGPIPE, SIG_IGN);
    Pipe output;
    ASSERT_GE(output.readEnd, 0);
    output.closeRead();
    const std::vector<const char*> version{"--version"};
    EXPECT_EQ(answerProgramArguments(version, output.writeEnd), 1);
}

} // namespace
