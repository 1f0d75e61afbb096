// The console front end for progress: one line on standard output, rewritten in place with a carriage
// return, and whole lines when the progress starts ("Started : title"), ends ("Finished : title") or gets a
// new title while busy ("Continuing : title"); when verbose, also a line for each new activity
// ("Activity: text"). The line is at most 70 characters wide: a longer activity is shown as "..." and its
// tail, cut between UTF-8 characters. Notified by ProgressTrigger with a threshold of 0.01 and an interval
// of 2 seconds.
#pragma once

#include "SystemCore/ProgressTrigger.h"

#include <cstddef>

namespace Nimbrel::CommandLineTools {

class ConsoleProgress : public SystemCore::ProgressTrigger {
public:
    // `verbose`: print an "Activity" line for every new activity text.
    explicit ConsoleProgress(bool verbose);
    ~ConsoleProgress() override;

    // Prints what the change asks for: 0 begin or end, 1 value, 2 activity, 3 title.
    void changed(SystemCore::ProgressTrigger::Change change) override;

private:
    bool mVerbose;
    double mLastPercentage = -1.0;
    std::size_t mDotIndex = 0;
    std::size_t mLastLineLength = 0;
};

} // namespace Nimbrel::CommandLineTools
