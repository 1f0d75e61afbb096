#include "ExtenderCore/Logging.h"

#include "SystemCore/Logging.h"

namespace Nimbrel::ExtenderCore {

log4cxx::LoggerPtr getLogger()
{
    // Every dispatched call asks for the logger, so the repository lookup is made once.
    static log4cxx::LoggerPtr const sLogger = SystemCore::Logging::getModuleLogger(kLocalizationContext);
    return sLogger;
}

log4cxx::LoggerPtr getLogger(std::string const& subDomain)
{
    return SystemCore::Logging::getModuleLogger(kModuleLoggerNameForSubDomain + subDomain);
}

} // namespace Nimbrel::ExtenderCore
