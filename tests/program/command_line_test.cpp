/*
 * Feeds literal command lines to ParseCommandLine and checks its result, the flags it fills in and
 * the reports it raises: an accepted line raises none, a refused one exactly one.
 */
#include <gtest/gtest.h>

#include "app/report/message_report.h"
#include "program/command_line.h"

namespace {

// Dashes and blanks both separate words, in runs too: "--systemmemory-emulation" sets two flags
// with no blank between them, and a line of blanks sets none.
TEST(CommandLine, AcceptsTheThreeOptionsAfterDashesOrBlanks) {
    struct Case {
        const char* line;
        bool systemMemory, emulation, developer;
    } cases[] = {
        {"", false, false, false},
        {"   ", false, false, false},
        {"-emulation -isprogrammer", false, true, true},
        {"--systemmemory-emulation", true, true, false},
        {"isprogrammer", false, false, true},
    };
    for (const Case& c : cases) {
        MessageReportCapture capture;
        // Fresh for each line, so a flag set by one case cannot show in the next.
        CommandLineFlags flags;
        EXPECT_TRUE(ParseCommandLine(c.line, &flags)) << c.line;
        EXPECT_EQ(flags.systemMemory, c.systemMemory) << c.line;
        EXPECT_EQ(flags.emulation, c.emulation) << c.line;
        EXPECT_EQ(flags.developer, c.developer) << c.line;
        EXPECT_TRUE(capture.Texts().empty());
    }
}

// One unknown word refuses the line even after a legal option, and case counts: "-Emulation"
// fails.
TEST(CommandLine, RefusesAnyOtherWordWithTheLegalOptions) {
    for (const char* line : {"-Emulation", "-emulation -fast", "-isprogrammer x", "-system memory"}) {
        MessageReportCapture capture;
        CommandLineFlags flags;
        EXPECT_FALSE(ParseCommandLine(line, &flags)) << line;
        ASSERT_EQ(capture.Texts().size(), 1u) << line;
        EXPECT_EQ(capture.Texts()[0],
                  "Invalid command line options given.\nLegal options: -systemmemory, -emulation\n\r\n");
    }
}

}  // namespace
