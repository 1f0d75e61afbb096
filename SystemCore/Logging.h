// Diagnostics of the foundation library through log4cxx, and the configuration check that every module's
// logger goes through.
// When the program has not configured log4cxx before its first logger request, the logger "com" (the root of
// every logger of the system) is switched off, so an unconfigured program stays silent.
// The system's texts are UTF-8 whatever the locale (which in the plug-in is the host's to set), so the system logs
// with the NIMBREL_LOG_ macros below, which hand a message to log4cxx as its own text, and configures its appenders
// to write UTF-8, the console included: log4cxx's LOG4CXX_ macros and its default encoding go by the locale, and
// in the C locale every character outside ASCII becomes "?".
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

// Runs the once-per-process configuration check, then returns the logger of that name (UTF-8 text, taken as
// logUTF8 takes a message). Every module's getLogger goes through here.
log4cxx::LoggerPtr getModuleLogger(std::string const& name);

// Logs `message`, UTF-8 text: every character (U+0000 to U+10FFFF) as it is, and "?" for each sequence that is
// not UTF-8 (its maximal ill-formed part, or the cut-off sequence at its end). Reads nothing past the message's
// end. The NIMBREL_LOG_ macros call it when the logger is enabled for the level.
void logUTF8(log4cxx::LoggerPtr const& logger, log4cxx::LevelPtr const& level, std::string const& message,
             log4cxx::spi::LocationInfo const& location);

// Makes every appender of the configuration that writes text and names no encoding of its own ("Encoding" in a
// properties file) write UTF-8, and makes console appenders write in their encoding, which log4cxx's own console
// writer leaves to the locale. Called after each configuration the system makes.
void writeUTF8();

// Configures log4cxx from the properties file at `posixPath` on top of what is configured, then calls
// writeUTF8. The file is read here, as bytes, because log4cxx would convert its path by the locale; a file that
// is not a regular file or cannot be read configures nothing and is reported on log4cxx's own error output.
void configureFromFile(std::string const& posixPath);

} // namespace Logging
} // namespace Nimbrel::SystemCore

// Like LOG4CXX_TRACE and its kin, with the message composed the same way (`<<` chains), logged as UTF-8.
#define NIMBREL_LOG(logger, level, message)                                                                      \
    do {                                                                                                         \
        ::log4cxx::LoggerPtr const& nimbrelLogger_ = (logger);                                                   \
        if (nimbrelLogger_->isEnabledFor(level)) {                                                               \
            ::log4cxx::helpers::MessageBuffer oss_;                                                              \
            ::Nimbrel::SystemCore::Logging::logUTF8(nimbrelLogger_, level, oss_.str(oss_ << message),            \
                                                    LOG4CXX_LOCATION);                                           \
        }                                                                                                        \
    } while (0)
#define NIMBREL_LOG_TRACE(logger, message) NIMBREL_LOG(logger, ::log4cxx::Level::getTrace(), message)
#define NIMBREL_LOG_DEBUG(logger, message) NIMBREL_LOG(logger, ::log4cxx::Level::getDebug(), message)
#define NIMBREL_LOG_INFO(logger, message) NIMBREL_LOG(logger, ::log4cxx::Level::getInfo(), message)
#define NIMBREL_LOG_WARN(logger, message) NIMBREL_LOG(logger, ::log4cxx::Level::getWarn(), message)
#define NIMBREL_LOG_ERROR(logger, message) NIMBREL_LOG(logger, ::log4cxx::Level::getError(), message)
#define NIMBREL_LOG_FATAL(logger, message) NIMBREL_LOG(logger, ::log4cxx::Level::getFatal(), message)
