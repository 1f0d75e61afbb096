// Diagnostics of the Sorvanta plug-in through log4cxx.
// Both loggers go through the system's configuration check (SystemCore::Logging::getModuleLogger): when the
// plug-in has not configured log4cxx before its first logger request, the system's loggers are switched off.
#pragma once

#include "SystemCore/Logging.h"

#include <string>

namespace Nimbrel::AISorvanta {

// The module's logger name, which is also the localization context of its user-visible texts.
inline constexpr char kLoggerName[] = "com.nimbrel.aisorvanta";
// Prefix of the module's sub-loggers.
inline constexpr char kModuleLoggerNameForSubDomain[] = "com.nimbrel.aisorvanta.";

// The logger "com.nimbrel.aisorvanta".
log4cxx::LoggerPtr getLogger();
// The logger "com.nimbrel.aisorvanta." followed by `subDomain` (not checked).
log4cxx::LoggerPtr getLogger(std::string const& subDomain);

} // namespace Nimbrel::AISorvanta
