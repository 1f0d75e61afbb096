/*
 * Provides the module's loggers: the main one under kLoggerName, and per-sub-domain ones named
 * kModuleLoggerNameForSubDomain directly followed by the sub-domain text.
 */
#include "AISorvanta/Logging.h"

#include "SystemCore/Logging.h"

namespace Nimbrel::AISorvanta {

log4cxx::LoggerPtr getLogger() { return SystemCore::Logging::getModuleLogger(kLoggerName); }

log4cxx::LoggerPtr getLogger(std::string const& subDomain)
{
    return SystemCore::Logging::getModuleLogger(kModuleLoggerNameForSubDomain + subDomain);
}

} // namespace Nimbrel::AISorvanta
