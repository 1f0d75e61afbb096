// A collector that writes every message's description to the foundation logger and keeps nothing: severities
// 0 to 2 at ERROR, 3 at WARN, 4 at INFO, 5 at DEBUG; other values are ignored.
#pragma once

#include "SystemCore/StatusMessageCollector.h"

namespace Nimbrel::SystemCore {

class StatusMessageLog4cxxCollector : public StatusMessageCollector {
public:
    StatusMessageLog4cxxCollector() = default;
    // Detaches the live helpers before this object goes.
    ~StatusMessageLog4cxxCollector() override;
    // Formats the description only when the level is enabled.
    void addMessage(StatusMessagePtr message) override;
};

} // namespace Nimbrel::SystemCore
