// Diagnostics of the panel call framework through log4cxx, and the localization context of its status messages.
// Both loggers go through the system's configuration check (SystemCore::Logging::getModuleLogger): when the
// program has not configured log4cxx, the system's loggers are switched off.
#pragma once

#include "SystemCore/Logging.h"

#include <string>

namespace Nimbrel::ExtenderCore {

// The framework's logger name, which is also the localization context of the status messages that functions
// and events add while they check their parameters.
inline constexpr char kLocalizationContext[] = "com.nimbrel.extendercore";
// Prefix of the framework's sub-loggers.
inline constexpr char kModuleLoggerNameForSubDomain[] = "com.nimbrel.extendercore.";

// The logger "com.nimbrel.extendercore".
log4cxx::LoggerPtr getLogger();
// The logger "com.nimbrel.extendercore." followed by `subDomain` (not checked).
log4cxx::LoggerPtr getLogger(std::string const& subDomain);

} // namespace Nimbrel::ExtenderCore
