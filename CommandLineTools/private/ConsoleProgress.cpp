#include "CommandLineTools/ConsoleProgress.h"

#include <boost/date_time/posix_time/posix_time_duration.hpp>

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

namespace Nimbrel::CommandLineTools {
namespace {

constexpr std::size_t kLineWidth = 70;
constexpr char const* kDots[] = {"   ", ".  ", ".. ", "..."};
constexpr char kSeparator[] = " - ";
constexpr char kCutMarker[] = "...";

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The last `count` characters of the text; the cut never falls inside a character.
std::string lastCharacters(std::string const& text, std::size_t count)
{
    std::size_t start = text.size();
    std::size_t taken = 0;
    while (start > 0 && taken < count) {
        --start;
        if (!isContinuationByte(text[start])) ++taken;
    }
    while (start < text.size() && isContinuationByte(text[start])) ++start;
    return text.substr(start);
}

} // namespace

ConsoleProgress::ConsoleProgress(bool verbose) : ConsoleProgress(verbose, Console::standardOutput()) {}

ConsoleProgress::ConsoleProgress(bool verbose, std::shared_ptr<Console> console)
    : ProgressTrigger(0.01, boost::posix_time::microseconds(2000000)), mConsole(std::move(console)),
      mVerbose(verbose)
{
}

ConsoleProgress::~ConsoleProgress() = default;

void ConsoleProgress::changed(SystemCore::ProgressTrigger::Change change)
{
    switch (change) {
    case kBusyChanged:
        // The finished progress leaves no line behind on a terminal.
        if (!isBusy()) mConsole->clearProgress();
        mConsole->writeLine(std::string(isBusy() ? "Started" : "Finished") + " : " + getTitle());
        mStartWritten = isBusy();
        // In a log the progress lines come between the start and the end line: the state shown on a terminal
        // before the start line is written after it.
        if (mStartWritten && !mConsole->isTerminal()) mConsole->drawProgress(progressLine(getAggregatedActivity()));
        break;
    case kTitleChanged:
        if (isBusy()) mConsole->writeLine("Continuing : " + getTitle());
        break;
    case kValueChanged:
    case kActivityChanged: {
        std::string const activity = getAggregatedActivity();
        std::string const line = progressLine(activity);
        if (change == kActivityChanged && mVerbose && !activity.empty()) {
            std::string padded = activity;
            std::size_t const activityLength = characterCount(activity);
            if (activityLength < kLineWidth && mConsole->isTerminal()) padded.append(kLineWidth - activityLength, ' ');
            mConsole->writeLine("Activity: " + padded);
        }
        // In a log no progress line follows the end of the work (the activity is gone, the end line comes).
        if (mConsole->isTerminal() || (mStartWritten && isBusy())) mConsole->drawProgress(line);
        break;
    }
    }
}

std::string ConsoleProgress::progressLine(std::string const& activity)
{
    bool const measurable = getType() == kMeasurable;
    char const* label = measurable ? "Processed" : "Working";
    std::size_t const activityLength = characterCount(activity);

    std::size_t length = std::string(label).size() + 4 + (measurable ? 9 : 0);
    if (!activity.empty()) length += 3 + activityLength;
    std::string shown = activity;
    if (length > kLineWidth) {
        shown = kCutMarker + lastCharacters(activity, activityLength - (length - (kLineWidth - 3)));
        length = kLineWidth;
    } else if (mLastLineLength > length && mConsole->isTerminal()) {
        // Covers the rest of the longer line drawn before at the same place.
        shown.append(mLastLineLength - length, ' ');
    }
    mLastLineLength = length;

    // The dots move only on a terminal: in a log, lines that differ in them alone would tell nothing new.
    auto const dots = [this] { return kDots[mConsole->isTerminal() ? mDotIndex : 0]; };
    char const* separator = activity.empty() ? "" : kSeparator;
    char line[64];
    if (!measurable) {
        std::snprintf(line, sizeof line, "%s%s%s", "Working", dots(), separator);
        mDotIndex = (mDotIndex + 1) % 4;
    } else {
        double const percentage = std::floor(getValue() * 10000.0 + 0.5) / 100.0;
        mDotIndex = percentage == mLastPercentage ? (mDotIndex + 1) % 4 : 0;
        mLastPercentage = percentage;
        std::snprintf(line, sizeof line, "%s : %5.2f%%%s%s", "Processed", percentage, dots(), separator);
    }
    return line + shown;
}

} // namespace Nimbrel::CommandLineTools
