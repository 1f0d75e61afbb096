#include "CommandLineTools/Console.h"

#include "CommandLineTools/tests/ConsoleOutput.h"

#include <gtest/gtest.h>

#include <string>

namespace Nimbrel::CommandLineTools {
namespace {

using Testing::ConsoleOutput;

TEST(Console, WholeLinesNeverShareALineWithTheProgress)
{
    std::string const progress = "Processed : 50.00% - caf\xC3\xA9"; // 25 characters in 26 bytes
    std::string const blank = std::string(25, ' ') + "\r";
    struct Case {
        bool terminal;
        std::string expected;
    };
    Case const cases[] = {
        // On a terminal: drawn in place, blanked out for a line and drawn again below it, gone after clearing.
        {true, progress + "\r" + blank + "WARNING: careful\n" + progress + "\r" + blank + "Finished : \n"},
        // Elsewhere: every state a line of its own, nothing to blank out.
        {false, progress + "\nWARNING: careful\nFinished : \n"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.terminal ? "terminal" : "file");
        ConsoleOutput out(c.terminal);
        EXPECT_EQ(out.console->isTerminal(), c.terminal);
        out.console->drawProgress(progress);
        out.console->writeLine("WARNING: careful");
        out.console->clearProgress();
        out.console->writeLine("Finished : ");
        EXPECT_EQ(out.take(), c.expected);
    }
}

TEST(Console, LinesBeforeAnyProgressAreWrittenAsTheyAre)
{
    ConsoleOutput out(true);
    out.console->clearProgress();
    out.console->writeLine("ERROR: first");
    out.console->writeLine("");
    EXPECT_EQ(out.take(), "ERROR: first\n\n");
}

TEST(Console, InALogAProgressLineIsWrittenWithoutTrailingBlanksAndOnlyWhenItChanges)
{
    ConsoleOutput out(false);
    out.console->drawProgress("Processed :  0.00%   ");
    out.console->drawProgress("Processed :  0.00%");
    out.console->writeLine("WARNING: careful");
    out.console->drawProgress("Processed :  0.00%. ");
    out.console->drawProgress("Processed :  0.00%  ");
    out.console->drawProgress("Processed : 50.00%");
    // A cleared progress is forgotten: the next one is written whatever it says.
    out.console->clearProgress();
    out.console->drawProgress("Processed : 50.00%");
    EXPECT_EQ(out.take(), "Processed :  0.00%\n"
                          "WARNING: careful\n"
                          "Processed :  0.00%.\n"
                          "Processed :  0.00%\n"
                          "Processed : 50.00%\n"
                          "Processed : 50.00%\n");
}

} // namespace
} // namespace Nimbrel::CommandLineTools
