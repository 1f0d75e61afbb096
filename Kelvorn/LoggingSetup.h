// The program's loggers, and the log4cxx set-up at start: the basic console configuration first, then, on
// request, a properties file on top of it.
#pragma once

#include "SystemCore/Logging.h"

#include <string>

namespace Nimbrel::Kelvorn {

// The program's logger name, which is also the localization context of the texts its code produces.
inline constexpr char kLocalizationContext[] = "com.nimbrel.kelvorn";
// Prefix of the program's sub-loggers.
inline constexpr char kModuleLoggerNameForSubDomain[] = "com.nimbrel.kelvorn.";

// The logger "com.nimbrel.kelvorn".
log4cxx::LoggerPtr getLogger();
// The logger "com.nimbrel.kelvorn." followed by `subDomain`.
log4cxx::LoggerPtr getLogger(std::string const& subDomain);

namespace LoggingSetup {

// The basic configuration: a console appender on the root logger. Called first thing, before any logger is
// asked for.
void configureBasic();
// Adds the log4cxx configuration file at `posixPath` to the configuration. One that cannot be used is told on
// standard error, and logging goes on with the basic configuration alone: logging never stops a job.
void configureFromFile(std::string const& posixPath);

} // namespace LoggingSetup
} // namespace Nimbrel::Kelvorn
