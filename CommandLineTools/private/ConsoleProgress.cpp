#include "CommandLineTools/ConsoleProgress.h"

#include <boost/date_time/posix_time/posix_time_duration.hpp>

#include <cmath>
#include <cstdio>
#include <string>

namespace Nimbrel::CommandLineTools {
namespace {

constexpr std::size_t kLineWidth = 70;
constexpr char const* kDots[] = {"   ", ".  ", ".. ", "..."};
constexpr char kSeparator[] = " - ";
constexpr char kCutMarker[] = "...";

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Lengths on the console are counted in characters, so a line of accented names is as wide as one of plain
// ones. A byte that does not continue a UTF-8 sequence starts a character.
std::size_t characterCount(std::string const& text)
{
    std::size_t count = 0;
    for (char c : text)
        if (!isContinuationByte(c)) ++count;
    return count;
}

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

ConsoleProgress::ConsoleProgress(bool verbose)
    : ProgressTrigger(0.01, boost::posix_time::microseconds(2000000)), mVerbose(verbose)
{
}

ConsoleProgress::~ConsoleProgress() = default;

void ConsoleProgress::changed(SystemCore::ProgressTrigger::Change change)
{
    switch (change) {
    case kBusyChanged:
        std::printf("%s : %s\n", isBusy() ? "Started" : "Finished", getTitle().c_str());
        break;
    case kTitleChanged:
        if (isBusy()) std::printf("%s : %s\n", "Continuing", getTitle().c_str());
        break;
    case kValueChanged:
    case kActivityChanged: {
        bool const measurable = getType() == kMeasurable;
        char const* label = measurable ? "Processed" : "Working";
        std::string const activity = getAggregatedActivity();
        std::size_t const activityLength = characterCount(activity);

        std::size_t length = std::string(label).size() + 4 + (measurable ? 9 : 0);
        if (!activity.empty()) length += 3 + activityLength;
        std::string shown = activity;
        if (length > kLineWidth) {
            shown = kCutMarker + lastCharacters(activity, activityLength - (length - (kLineWidth - 3)));
            length = kLineWidth;
        } else if (mLastLineLength > length) {
            shown.append(mLastLineLength - length, ' ');
        }
        mLastLineLength = length;

        if (change == kActivityChanged && mVerbose && !activity.empty()) {
            std::string padded = activity;
            if (activityLength < kLineWidth) padded.append(kLineWidth - activityLength, ' ');
            std::printf("%s: %s\n", "Activity", padded.c_str());
        }
        char const* separator = activity.empty() ? "" : kSeparator;
        if (!measurable) {
            std::printf("%s%s%s%s\r", "Working", kDots[mDotIndex], separator, shown.c_str());
            mDotIndex = (mDotIndex + 1) % 4;
        } else {
            double const percentage = std::floor(getValue() * 10000.0 + 0.5) / 100.0;
            mDotIndex = percentage == mLastPercentage ? (mDotIndex + 1) % 4 : 0;
            mLastPercentage = percentage;
            std::printf("%s : %5.2f%%%s%s%s\r", "Processed", percentage, kDots[mDotIndex], separator,
                        shown.c_str());
        }
        break;
    }
    }
    std::fflush(stdout);
}

} // namespace Nimbrel::CommandLineTools
