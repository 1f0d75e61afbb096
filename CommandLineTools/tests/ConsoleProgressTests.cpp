/*
 * Tests for how ConsoleProgress renders through a memory-backed ConsoleOutput, both on a terminal
 * and in a file. On a terminal the progress line is redrawn in place with a carriage return and
 * erased with blanks before whole lines; in a file each new state is written once as its own line.
 * The cases cover start, continue and finish lines, the dot cycle, cutting to a 70-character line,
 * cutting between UTF-8 characters, and the activity lines of verbose mode.
 */
#include "CommandLineTools/ConsoleProgress.h"

#include "CommandLineTools/tests/ConsoleOutput.h"
#include "SystemCore/StringFormattable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Nimbrel::CommandLineTools {
namespace {

using SystemCore::Progress;
using SystemCore::ProgressTrigger;
using SystemCore::StringFormattable;
using Testing::ConsoleOutput;

std::shared_ptr<StringFormattable> text(std::string const& value)
{
    return std::make_shared<StringFormattable>(value);
}

// These are the blanks the console writes over a drawn progress line of `count` characters before
// it returns to the line start.
std::string blanks(std::size_t count) { return std::string(count, ' ') + "\r"; }

TEST(ConsoleProgress, PrintsStartEndAndTitleLinesOnLinesOfTheirOwn)
{
    ConsoleOutput out(true);
    ConsoleProgress progress(false, out.console);
    // begin() first shows the value 0 (a step up from the trigger's start value), then the start line, below
    // which the progress line is drawn again.
    progress.begin();
    EXPECT_EQ(out.take(), "Processed :  0.00%   \r" + blanks(21) + "Started : \nProcessed :  0.00%   \r");
    progress.setTitle(text("Injecting"));
    EXPECT_EQ(out.take(), blanks(21) + "Continuing : Injecting\nProcessed :  0.00%   \r");
    // The finished progress leaves no progress line behind.
    progress.end();
    // At 100% the line "Processed : 100.00%   " is one character longer, so 22 blanks erase it.
    EXPECT_EQ(out.take(), "Processed : 100.00%   \r" + blanks(22) + "Finished : Injecting\n");
    progress.setTitle(text("Other"));
    // Once the progress has ended, a new title writes nothing.
    EXPECT_EQ(out.take(), "");
}

TEST(ConsoleProgress, IndeterminateLinesCycleTheDots)
{
    ConsoleOutput out(true);
    ConsoleProgress progress(false, out.console);
    progress.setType(Progress::kUndetermined);
    progress.begin();
    out.take();
    progress.setActivity(text("copy"));
    // The dot field is three characters wide and cycles with period four. setActivity drew one
    // dot, then the four changes give two, three, zero and one dots.
    for (int i = 0; i < 4; ++i) progress.changed(ProgressTrigger::kValueChanged);
    EXPECT_EQ(out.take(), "Working.   - copy\r"
                          "Working..  - copy\r"
                          "Working... - copy\r"
                          "Working    - copy\r"
                          "Working.   - copy\r");
}

TEST(ConsoleProgress, DeterminateLineAdvancesDotsOnlyWhileThePercentageStands)
{
    ConsoleOutput out(true);
    ConsoleProgress progress(false, out.console);
    progress.begin();
    out.take();
    progress.setValue(0.5);
    // A new percentage, shown with two decimals, restarts the dots. Changes that leave the
    // percentage unchanged add one dot each, and 0.6251 shows as 62.51% with the dots reset.
    EXPECT_EQ(out.take(), "Processed : 50.00%   \r");
    progress.changed(ProgressTrigger::kValueChanged);
    EXPECT_EQ(out.take(), "Processed : 50.00%.  \r");
    progress.changed(ProgressTrigger::kValueChanged);
    EXPECT_EQ(out.take(), "Processed : 50.00%.. \r");
    progress.setValue(0.6251);
    EXPECT_EQ(out.take(), "Processed : 62.51%   \r");
}

TEST(ConsoleProgress, CutsLongActivitiesToTheLineWidthAndPadsShorterLinesOnATerminal)
{
    // The activity is 6 + 60 + 4 = 70 characters long, which is too long for the line.
    std::string const longActivity = "start-" + std::string(60, 'x') + "-end";
    for (bool terminal : {true, false}) {
        SCOPED_TRACE(terminal ? "terminal" : "file");
        ConsoleOutput out(terminal);
        ConsoleProgress progress(false, out.console);
        progress.begin();
        out.take();
        progress.setActivity(text(longActivity));
        std::string const longLine = out.take();
        // 70 characters including the line end; the cut keeps the tail of the activity.
        EXPECT_EQ(longLine.size(), 70u);
        // The 27 characters are the 18-character percentage, the 3-character dot field and " -
        // ...". On the terminal, setActivity already advanced the dots to one.
        EXPECT_EQ(longLine.substr(0, 27), std::string("Processed :  0.00%") + (terminal ? ".  " : "   ") + " - ...");
        EXPECT_EQ(longLine.substr(longLine.size() - 5), std::string("-end") + (terminal ? "\r" : "\n"));
        // Of 69 visible characters, 27 are prefix, so the last 42 characters of the activity are
        // kept and "start" is cut away.
        EXPECT_EQ(longLine.find("start"), std::string::npos);

        // On a terminal the next, shorter line is padded so that it covers the old one; in a file it is not.
        progress.setActivity(text("ok"));
        // The 26 characters plus 43 blanks make 69, covering every visible character of the
        // previous line.
        EXPECT_EQ(out.take(), terminal ? "Processed :  0.00%..  - ok" + std::string(70 - 27, ' ') + "\r"
                                       : "Processed :  0.00%    - ok\n");
    }
}

TEST(ConsoleProgress, CutsBetweenUTF8Characters)
{
    ConsoleOutput out(true);
    ConsoleProgress progress(false, out.console);
    progress.begin();
    out.take();
    std::string accented;
    for (int i = 0; i < 80; ++i) accented += "\xC3\xA9"; // e with acute accent
    progress.setActivity(text(accented));
    std::string const line = out.take();
    // characterCount counts characters, not bytes: 27 prefix characters, 42 two-byte characters
    // and the carriage return make 70, so no sequence is split.
    EXPECT_EQ(characterCount(line), 70u);
    std::string kept;
    for (int i = 0; i < 42; ++i) kept += "\xC3\xA9";
    EXPECT_EQ(line, "Processed :  0.00%.   - ..." + kept + "\r");
}

TEST(ConsoleProgress, VerbosePrintsActivityLines)
{
    ConsoleOutput out(true);
    ConsoleProgress verbose(true, out.console);
    verbose.begin();
    out.take();
    verbose.setActivity(text("copy"));
    // Verbose mode erases the progress, writes the activity padded with 66 blanks to 80
    // characters, redraws the progress without the activity, and then draws it with the activity.
    EXPECT_EQ(out.take(), blanks(21) + "Activity: copy" + std::string(66, ' ') + "\nProcessed :  0.00%   \r" +
                              "Processed :  0.00%.   - copy\r");

    ConsoleProgress quiet(false, out.console);
    quiet.begin();
    out.take();
    quiet.setActivity(text("copy"));
    // Without verbose mode the activity appears only inside the progress line.
    EXPECT_EQ(out.take(), "Processed :  0.00%.   - copy\r");
}

// In a file or a pipe: the start line first, then a line for each new percentage or activity (none for the
// dots alone, none after the end line), and no blanks at the end of a progress line.
TEST(ConsoleProgress, WritesEachNewStateOnceBetweenTheStartAndEndLinesWhenTheOutputIsNoTerminal)
{
    ConsoleOutput out(false);
    ConsoleProgress progress(true, out.console);
    progress.setTitle(text("Tagging"));
    progress.setActivity(text("first.pdf"));
    // A range of 2 makes setValue(1) show as 50.00%.
    progress.setRange(2);
    progress.begin();
    // A change that only advances the dots writes nothing in a file, and the change after end()
    // writes nothing either.
    progress.changed(ProgressTrigger::kValueChanged);
    progress.setValue(1);
    progress.changed(ProgressTrigger::kValueChanged);
    progress.setActivity(text("second.pdf"));
    progress.end();
    progress.changed(ProgressTrigger::kValueChanged);
    EXPECT_EQ(out.take(), "Started : Tagging\n"
                          "Processed :  0.00%    - first.pdf\n"
                          "Activity: first.pdf\n"
                          "Processed : 50.00%    - first.pdf\n"
                          "Activity: second.pdf\n"
                          "Processed : 50.00%    - second.pdf\n"
                          "Processed : 100.00%    - second.pdf\n"
                          "Finished : Tagging\n");

    struct Case {
        Progress::Type type;
        std::string expected;
    };
    // Without a title or activity, a measurable progress writes each new percentage once, while an
    // undetermined one writes "Working" a single time.
    Case const cases[] = {
        {Progress::kMeasurable,
         "Started : \nProcessed :  0.00%\nProcessed : 50.00%\nProcessed : 100.00%\nFinished : \n"},
        {Progress::kUndetermined, "Started : \nWorking\nFinished : \n"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.type);
        ConsoleProgress bare(false, out.console);
        bare.setType(c.type);
        bare.begin();
        // These dot-only changes add no lines, which the expected output confirms.
        bare.changed(ProgressTrigger::kValueChanged);
        bare.changed(ProgressTrigger::kValueChanged);
        bare.setValue(0.5);
        bare.end();
        EXPECT_EQ(out.take(), c.expected);
    }
}

} // namespace
} // namespace Nimbrel::CommandLineTools
