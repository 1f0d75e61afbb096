#include "CommandLineTools/ConsoleProgress.h"

#include "SystemCore/StringFormattable.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace Nimbrel::CommandLineTools {
namespace {

using SystemCore::Progress;
using SystemCore::ProgressTrigger;
using SystemCore::StringFormattable;

std::string capture(std::function<void()> const& action)
{
    testing::internal::CaptureStdout();
    action();
    return testing::internal::GetCapturedStdout();
}

std::shared_ptr<StringFormattable> text(std::string const& value)
{
    return std::make_shared<StringFormattable>(value);
}

std::size_t characterCount(std::string const& line)
{
    std::size_t count = 0;
    for (unsigned char c : line)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

TEST(ConsoleProgress, PrintsStartEndAndTitleLines)
{
    ConsoleProgress progress(false);
    // begin() first shows the value 0 (a step up from the trigger's start value), then the start line.
    EXPECT_EQ(capture([&] { progress.begin(); }), "Processed :  0.00%   \rStarted : \n");
    EXPECT_EQ(capture([&] { progress.setTitle(text("Injecting")); }), "Continuing : Injecting\n");
    EXPECT_EQ(capture([&] { progress.end(); }), "Processed : 100.00%   \rFinished : Injecting\n");
    EXPECT_EQ(capture([&] { progress.setTitle(text("Other")); }), "");
}

TEST(ConsoleProgress, IndeterminateLinesCycleTheDots)
{
    ConsoleProgress progress(false);
    progress.setType(Progress::kUndetermined);
    std::string const output = capture([&] {
        progress.begin();
        progress.setActivity(text("copy"));
        for (int i = 0; i < 4; ++i) progress.changed(ProgressTrigger::kValueChanged);
    });
    EXPECT_EQ(output, "Working   \r"
                      "Started : \n"
                      "Working.   - copy\r"
                      "Working..  - copy\r"
                      "Working... - copy\r"
                      "Working    - copy\r"
                      "Working.   - copy\r");
}

TEST(ConsoleProgress, DeterminateLineAdvancesDotsOnlyWhileThePercentageStands)
{
    ConsoleProgress progress(false);
    progress.begin();
    EXPECT_EQ(capture([&] { progress.setValue(0.5); }), "Processed : 50.00%   \r");
    EXPECT_EQ(capture([&] { progress.changed(ProgressTrigger::kValueChanged); }), "Processed : 50.00%.  \r");
    EXPECT_EQ(capture([&] { progress.changed(ProgressTrigger::kValueChanged); }), "Processed : 50.00%.. \r");
    EXPECT_EQ(capture([&] { progress.setValue(0.6251); }), "Processed : 62.51%   \r");
}

TEST(ConsoleProgress, CutsLongActivitiesToTheLineWidthAndPadsShorterLines)
{
    ConsoleProgress progress(false);
    progress.begin();
    std::string const longActivity = "start-" + std::string(60, 'x') + "-end";
    std::string const longLine = capture([&] { progress.setActivity(text(longActivity)); });
    // 70 characters including the carriage return; the cut keeps the tail of the activity.
    EXPECT_EQ(longLine.size(), 70u);
    EXPECT_EQ(longLine.substr(0, 27), "Processed :  0.00%.   - ...");
    EXPECT_EQ(longLine.substr(longLine.size() - 5), "-end\r");
    EXPECT_EQ(longLine.find("start"), std::string::npos);

    // The next, shorter line is padded so that it covers the old one.
    std::string const shortLine = capture([&] { progress.setActivity(text("ok")); });
    EXPECT_EQ(shortLine, "Processed :  0.00%..  - ok" + std::string(70 - 27, ' ') + "\r");
}

TEST(ConsoleProgress, CutsBetweenUTF8Characters)
{
    ConsoleProgress progress(false);
    progress.begin();
    std::string accented;
    for (int i = 0; i < 80; ++i) accented += "\xC3\xA9"; // e with acute accent
    std::string const line = capture([&] { progress.setActivity(text(accented)); });
    EXPECT_EQ(characterCount(line), 70u);
    std::string kept;
    for (int i = 0; i < 42; ++i) kept += "\xC3\xA9";
    EXPECT_EQ(line, "Processed :  0.00%.   - ..." + kept + "\r");
}

TEST(ConsoleProgress, VerbosePrintsActivityLines)
{
    ConsoleProgress verbose(true);
    verbose.begin();
    EXPECT_EQ(capture([&] { verbose.setActivity(text("copy")); }),
              "Activity: copy" + std::string(66, ' ') + "\nProcessed :  0.00%.   - copy\r");

    ConsoleProgress quiet(false);
    quiet.begin();
    EXPECT_EQ(capture([&] { quiet.setActivity(text("copy")); }), "Processed :  0.00%.   - copy\r");
}

} // namespace
} // namespace Nimbrel::CommandLineTools
