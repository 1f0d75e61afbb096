/*
 * Logs every status message, and shows those at or below a severity threshold to the user in a
 * host error alert.
 */
#include "AIPluginCore/StatusMessageToAICollector.h"

#include "HostSDK/AIUnicodeString.h"
#include "HostSDK/AIUserSuite.h"
#include "SystemCore/StatusMessageLog4cxxCollector.h"

namespace Nimbrel::AIPluginCore {

// The threshold starts at kError. A message whose severity compares greater than it is only
// logged.
StatusMessageToAICollector::StatusMessageToAICollector() : mSeverityThreshold(SystemCore::StatusMessage::kError) {}

StatusMessageToAICollector::~StatusMessageToAICollector() { detachHelpers(); }

void StatusMessageToAICollector::addMessage(SystemCore::StatusMessagePtr message)
{
    if (message == nullptr) return;
    // Logging comes before the alert check, so a message is logged even when the user suite is
    // missing.
    SystemCore::StatusMessageLog4cxxCollector().addMessage(message);
    if (message->getSeverity() > mSeverityThreshold || sAIUser == nullptr) return;
    try {
        sAIUser->ErrorAlert(ai::UnicodeString(message->getDescription()).getRef());
    } catch (ai::Error const&) {
        // The host refused the text; the message is in the log.
    }
}

} // namespace Nimbrel::AIPluginCore
