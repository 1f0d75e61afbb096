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

// Names reach the console from files and commands: none of their characters may end a line, move the cursor or
// cut the line short, on a terminal or in a log.
TEST(Console, ControlCharactersOfATextAreShownEscapedSoThatItStaysOneLine)
{
    struct Row {
        std::string text;
        std::string shown;
    };
    Row const rows[] = {
        {"layer Die\n0 [0x7f00] ERROR forged", "layer Die\\n0 [0x7f00] ERROR forged"},
        {"back\rover", "back\\rover"},
        {"\x1B[31mred", "\\x1B[31mred"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"del\x7F", "del\\x7F"},
        {"csi \xC2\x9B" "31m", "csi \\u009B31m"},
        {"tab\tstays, caf\xC3\xA9 too", "tab\tstays, caf\xC3\xA9 too"},
    };
    for (bool const terminal : {true, false}) {
        for (Row const& row : rows) {
            SCOPED_TRACE(row.shown);
            ConsoleOutput out(terminal);
            out.console->writeLine("WARNING: " + row.text);
            EXPECT_EQ(out.take(), "WARNING: " + row.shown + "\n");
            out.console->drawProgress("Processed : " + row.text);
            out.console->clearProgress();
            std::string const drawn = "Processed : " + row.shown;
            EXPECT_EQ(out.take(), terminal ? drawn + "\r" + std::string(characterCount(drawn), ' ') + "\r" : drawn + "\n");
        }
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
