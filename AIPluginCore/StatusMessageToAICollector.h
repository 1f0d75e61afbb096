// The status-message sink of the plug-in's task face: every message goes to the log (severities 0 to 2 at
// ERROR, 3 at WARN, 4 at INFO, 5 at DEBUG); a fatal, severe or error message also shows the host's error alert
// with its description, through the User suite (sAIUser). Keeps no messages. Host main thread only; host errors
// are ignored.
#pragma once

#include "SystemCore/StatusMessageCollector.h"

#include <cstdint>

namespace Nimbrel::AIPluginCore {

class StatusMessageToAICollector : public SystemCore::StatusMessageCollector {
public:
    StatusMessageToAICollector();
    ~StatusMessageToAICollector() override;

    void addMessage(SystemCore::StatusMessagePtr message) override;

private:
    // Messages of this severity or graver show an alert.
    int32_t mSeverityThreshold;
};

} // namespace Nimbrel::AIPluginCore
