/*
 * Nests a "trace" group inside the "logging" group, and the tracing functions isEnabledFor and log
 * live in that inner group.
 */
#include "AIPluginCore/Extenders/Logging.h"

#include "AIPluginCore/private/Extenders/Functions/LoggingTrace_isEnabledFor.h"
#include "AIPluginCore/private/Extenders/Functions/LoggingTrace_log.h"

#include <memory>

namespace Nimbrel::AIPluginCore::Extenders {

Logging::Logging() : ExtenderCore::Group("logging")
{
    addGroup(std::make_unique<LoggingTrace>());
}

Logging::~Logging() = default;

LoggingTrace::LoggingTrace() : ExtenderCore::Group("trace")
{
    addFunction(std::make_unique<Functions::LoggingTrace_isEnabledFor>());
    addFunction(std::make_unique<Functions::LoggingTrace_log>());
}

LoggingTrace::~LoggingTrace() = default;

} // namespace Nimbrel::AIPluginCore::Extenders
