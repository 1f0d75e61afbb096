// The console front end for progress: one progress line ("Processed : 42.00% - activity" or "Working... -
// activity"), and whole lines when the progress starts ("Started : title"), ends ("Finished : title") or gets
// a new title while busy ("Continuing : title"); when verbose, also a line for each new activity
// ("Activity: text"). The progress line is at most 70 characters wide: a longer activity is shown as "..." and
// its tail, cut between UTF-8 characters. On a terminal the progress line is rewritten in place (a shorter
// line padded with blanks to cover the longer one before it); elsewhere each state is a line of its own, see
// Console, written between the start and the end line only, with dots that do not move (a line that differs
// from the one before only in the dots is not written). Notified by ProgressTrigger with a threshold of 0.01
// and an interval of 2 seconds.
#pragma once

#include "CommandLineTools/Console.h"
#include "SystemCore/ProgressTrigger.h"

#include <cstddef>
#include <memory>
#include <string>

namespace Nimbrel::CommandLineTools {

class ConsoleProgress : public SystemCore::ProgressTrigger {
public:
    // `verbose`: print an "Activity" line for every new activity text. Writes to the standard output's console.
    explicit ConsoleProgress(bool verbose);
    // Writes to `console` (shared with the message front end, so that messages and progress take turns).
    ConsoleProgress(bool verbose, std::shared_ptr<Console> console);
    ~ConsoleProgress() override;

    // Prints what the change asks for: 0 begin or end, 1 value, 2 activity, 3 title.
    void changed(SystemCore::ProgressTrigger::Change change) override;

private:
    // The progress line for the current state with `activity`, the aggregated activity; moves the dots on.
    std::string progressLine(std::string const& activity);

    std::shared_ptr<Console> mConsole;
    bool mVerbose;
    double mLastPercentage = -1.0;
    std::size_t mDotIndex = 0;
    std::size_t mLastLineLength = 0;
    bool mStartWritten = false; // between the start and the end line
};

} // namespace Nimbrel::CommandLineTools
