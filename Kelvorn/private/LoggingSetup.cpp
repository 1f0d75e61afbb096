#include "Kelvorn/LoggingSetup.h"

#include "SystemCore/Logging.h"

#include <log4cxx/basicconfigurator.h>

namespace Nimbrel::Kelvorn {

log4cxx::LoggerPtr getLogger() { return SystemCore::Logging::getModuleLogger(kLocalizationContext); }

log4cxx::LoggerPtr getLogger(std::string const& subDomain)
{
    return SystemCore::Logging::getModuleLogger(kModuleLoggerNameForSubDomain + subDomain);
}

namespace LoggingSetup {

void configureBasic()
{
    log4cxx::BasicConfigurator::configure();
    SystemCore::Logging::writeUTF8();
}

void configureFromFile(std::string const& posixPath) { SystemCore::Logging::configureFromFile(posixPath); }

} // namespace LoggingSetup
} // namespace Nimbrel::Kelvorn
