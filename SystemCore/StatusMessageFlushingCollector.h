// A collector that discards every message: the collector of a default task face, and a base for collectors
// that show messages as they come without keeping them.
#pragma once

#include "SystemCore/StatusMessageCollector.h"

namespace Nimbrel::SystemCore {

class StatusMessageFlushingCollector : public StatusMessageCollector {
public:
    StatusMessageFlushingCollector() = default;
    // Detaches the live helpers before this object goes.
    ~StatusMessageFlushingCollector() override;
    // Does nothing.
    void addMessage(StatusMessagePtr message) override;
};

} // namespace Nimbrel::SystemCore
