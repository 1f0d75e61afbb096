// Diagnostics of the foundation library through log4cxx, and the configuration check that every module's
// logger goes through.
// When the program has not configured log4cxx before its first logger request, the logger "com" (the root of
// every logger of the system) is switched off, so an unconfigured program stays silent.
#pragma once

#include <log4cxx/logger.h>

#include <string>

namespace Nimbrel::SystemCore {

// The foundation's logger name, which is also the localization context of its user-visible texts.
inline constexpr char kLocalizationContext[] = "com.nimbrel.systemcore";
// Prefix of the foundation's sub-loggers.
inline constexpr char kModuleLoggerNameForSubDomain[] = "com.nimbrel.systemcore.";

// The logger "com.nimbrel.systemcore".
log4cxx::LoggerPtr getLogger();
// The logger "com.nimbrel.systemcore." followed by `subDomain` (not checked; an empty one gives a name ending
// in the dot).
log4cxx::LoggerPtr getLogger(std::string const& subDomain);

namespace Logging {

// Runs the once-per-process configuration check, then returns the logger of that name. Every module's
// getLogger goes through here.
log4cxx::LoggerPtr getModuleLogger(std::string const& name);

} // namespace Logging
} // namespace Nimbrel::SystemCore
