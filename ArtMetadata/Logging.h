// Diagnostics of the processing-steps model through log4cxx, and the localization context of its texts.
// Both loggers go through the system's configuration check (SystemCore::Logging::getModuleLogger): when the
// program has not configured log4cxx before its first logger request, the system's loggers are switched off.
#pragma once

#include "SystemCore/Logging.h"

#include <string>

namespace Nimbrel::ArtMetadata {

// The module's logger name.
inline constexpr char kLoggerName[] = "com.nimbrel.artmetadata";
// Prefix of the module's sub-loggers.
inline constexpr char kModuleLoggerNameForSubDomain[] = "com.nimbrel.artmetadata.";
// The context in which processing-step texts are translated and under which definition files register their
// translations.
inline constexpr char kProcessingStepsLocalizationContext[] = "com.nimbrel.artmetadata.processingsteps";

// The logger "com.nimbrel.artmetadata".
log4cxx::LoggerPtr getLogger();
// The logger "com.nimbrel.artmetadata." followed by `subDomain` (not checked).
log4cxx::LoggerPtr getLogger(std::string const& subDomain);

} // namespace Nimbrel::ArtMetadata
