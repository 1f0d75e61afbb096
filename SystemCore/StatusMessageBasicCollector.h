// A collector that keeps messages up to a severity threshold and merges repeats into one entry with a count.
#pragma once

#include "SystemCore/StatusMessageCollector.h"

#include <cstdint>

namespace Nimbrel::SystemCore {

class StatusMessageBasicCollector : public StatusMessageCollector {
public:
    // Into which entry a new message is merged (the first one found, oldest first).
    enum UniteMode : int32_t {
        kSameMessage = 0,            // equal by StatusMessage::operator== (kind, severity, type)
        kSameMessageAndDescription = 1, // as 0, and the descriptions format to the same text
        kNeverUnite = 2,             // any other value too: every message gets its own entry
    };

    StatusMessageBasicCollector(UniteMode mode, StatusMessage::Severity threshold);
    ~StatusMessageBasicCollector() override;

    // Ignores a message graver-numbered than the threshold (severity > threshold); otherwise merges it into the
    // first matching entry (count + 1, the entry keeps its first message) or appends a new entry.
    void addMessage(StatusMessagePtr message) override;

    UniteMode getUniteMode() const { return mMode; }
    StatusMessage::Severity getThreshold() const { return mThreshold; }

private:
    UniteMode mMode;
    StatusMessage::Severity mThreshold;
};

} // namespace Nimbrel::SystemCore
