/*
 * Collects status messages into the shared list under the collector's mutex, dropping null
 * messages and any whose severity value is numerically above the threshold. In the two merging
 * modes a message equal to a stored one raises that entry's count instead of being appended.
 */
#include "SystemCore/StatusMessageBasicCollector.h"

#include <boost/thread/locks.hpp>

namespace Nimbrel::SystemCore {

StatusMessageBasicCollector::StatusMessageBasicCollector(UniteMode mode, StatusMessage::Severity threshold)
    : mMode(mode), mThreshold(threshold)
{
}

StatusMessageBasicCollector::~StatusMessageBasicCollector() { detachHelpers(); }

void StatusMessageBasicCollector::addMessage(StatusMessagePtr message)
{
    if (!message || static_cast<int32_t>(message->getSeverity()) > static_cast<int32_t>(mThreshold)) return;
    boost::lock_guard<boost::mutex> lock(getMutex());
    auto& entries = getMessageList();
    if (mMode == kSameMessage || mMode == kSameMessageAndDescription) {
        for (auto& entry : entries) {
            // kSameMessageAndDescription also needs equal descriptions, and only the first
            // matching entry is counted.
            if (entry.getStatusMessage() != *message) continue;
            if (mMode == kSameMessageAndDescription &&
                entry.getStatusMessage().getDescription() != message->getDescription())
                continue;
            entry.increaseCount();
            return;
        }
    }
    entries.emplace_back(std::move(message));
}

} // namespace Nimbrel::SystemCore
