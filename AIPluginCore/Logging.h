// Diagnostics of the plug-in foundation through log4cxx.
// Both loggers go through the system's configuration check (SystemCore::Logging::getModuleLogger): when the
// plug-in has not configured log4cxx before its first logger request, the system's loggers are switched off.
#pragma once

#include "SystemCore/Logging.h"

#include <string>

namespace Nimbrel::AIPluginCore {

// The module's logger name.
inline constexpr char kLoggerName[] = "com.nimbrel.aiplugincore";
// Prefix of the module's sub-loggers.
inline constexpr char kModuleLoggerNameForSubDomain[] = "com.nimbrel.aiplugincore.";

// The logger "com.nimbrel.aiplugincore".
log4cxx::LoggerPtr getLogger();
// The logger "com.nimbrel.aiplugincore." followed by `subDomain` (not checked).
log4cxx::LoggerPtr getLogger(std::string const& subDomain);

} // namespace Nimbrel::AIPluginCore
