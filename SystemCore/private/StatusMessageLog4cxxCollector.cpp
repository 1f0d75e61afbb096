/*
 * Writes each status message's description to the logger at once instead of storing it. Fatal,
 * severe and error go out as errors, warning as a warning, info as info and verbose as debug.
 */
#include "SystemCore/StatusMessageLog4cxxCollector.h"

#include "SystemCore/Logging.h"

namespace Nimbrel::SystemCore {

StatusMessageLog4cxxCollector::~StatusMessageLog4cxxCollector() { detachHelpers(); }

void StatusMessageLog4cxxCollector::addMessage(StatusMessagePtr message)
{
    if (!message) return;
    log4cxx::LoggerPtr const logger = getLogger();
    switch (message->getSeverity()) {
    case StatusMessage::kFatal:
    case StatusMessage::kSevere:
    case StatusMessage::kError: NIMBREL_LOG_ERROR(logger, message->getDescription()); break;
    case StatusMessage::kWarning: NIMBREL_LOG_WARN(logger, message->getDescription()); break;
    case StatusMessage::kInfo: NIMBREL_LOG_INFO(logger, message->getDescription()); break;
    case StatusMessage::kVerbose: NIMBREL_LOG_DEBUG(logger, message->getDescription()); break;
    // Any other severity is not logged.
    default: break;
    }
}

} // namespace Nimbrel::SystemCore
