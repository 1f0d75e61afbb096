/*
 * Forwards the program's logger lookups and its log configuration to SystemCore::Logging, building
 * sub-logger names from the program's prefix.
 */
#include "Kelvorn/LoggingSetup.h"

#include "SystemCore/Logging.h"

namespace Nimbrel::Kelvorn {

log4cxx::LoggerPtr getLogger() { return SystemCore::Logging::getModuleLogger(kLocalizationContext); }

log4cxx::LoggerPtr getLogger(std::string const& subDomain)
{
    // For example, subDomain "pdf" gives the logger "com.nimbrel.kelvorn.pdf".
    return SystemCore::Logging::getModuleLogger(kModuleLoggerNameForSubDomain + subDomain);
}

namespace LoggingSetup {

void configureBasic() { SystemCore::Logging::configureBasic(); }

void configureFromFile(std::string const& posixPath)
{
    // The console set-up is passed as the basic configuration that the file is added on top of.
    SystemCore::Logging::configureFromFile(posixPath, SystemCore::Logging::BasicSetUp::kConsole);
}

} // namespace LoggingSetup
} // namespace Nimbrel::Kelvorn
