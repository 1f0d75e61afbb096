// A progress display on the host's progress bar, through the User suite (sAIUser): while busy the bar shows
// the value as a count of 1000 (truncated), its text the aggregated activity; ending closes the bar.
// Host main thread only. Host errors are ignored.
#pragma once

#include "SystemCore/ProgressTrigger.h"

namespace Nimbrel::AIPluginCore {

class ProgressToAI : public SystemCore::ProgressTrigger {
public:
    ProgressToAI();
    ~ProgressToAI() override;

    void changed(Change change) override;
};

} // namespace Nimbrel::AIPluginCore
