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

#include <cstddef>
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

// Logs `message`, UTF-8 text: every character (U+0000 to U+10FFFF) as it is but the control characters, which
// are escaped as escapeControlCharacters writes them (UTFSupport.h), so that one message is one line; "?" for each
// sequence that is not UTF-8 (its maximal ill-formed part, or the cut-off sequence at its end). Reads nothing past
// the message's end. Never throws: logging is diagnostics, so an appender that fails is reported once on standard
// error and the program goes on. The NIMBREL_LOG_ macros call it when the logger is enabled for the level.
void logUTF8(log4cxx::LoggerPtr const& logger, log4cxx::LevelPtr const& level, std::string const& message,
             log4cxx::spi::LocationInfo const& location) noexcept;

// Makes every console appender of the configuration, also one held by another appender (an asynchronous one),
// write in its encoding, UTF-8 when it names none: log4cxx's own console writer goes by the locale. Called after
// each configuration the system makes; the other appenders get their encoding before log4cxx opens them.
void writeUTF8();

// The largest configuration file that is read.
inline constexpr std::size_t kMaxConfigurationSize = 1024 * 1024;

// What logging falls back on when a configuration file cannot be used.
enum class BasicSetUp {
    kConsole, // a console appender on the root logger (configureBasic)
    kSilent   // no appender, the system's loggers switched off, as in a program that configured nothing
};

// The basic configuration: a console appender on the root logger, writing UTF-8.
void configureBasic();

// Configures log4cxx from the file at `posixPath` on top of what is configured, then calls writeUTF8. Every
// configuration of the system goes through here, log4cxx never reads one by itself. Only a regular file of at most
// kMaxConfigurationSize bytes is read, without waiting on a FIFO; it is read here, as bytes, because log4cxx would
// convert its path by the locale. A name ending in ".xml", in any case (".XML"), is an XML configuration, in UTF-8,
// UTF-16 or any encoding its declaration names that the XML parser knows; any other file is a properties file,
// whose names and values are taken as UTF-8 with their \uXXXX escapes decoded. The configuration is refused when a
// name or value of a properties file holds a NUL character (log4cxx would cut it short there, and so write a log
// file of another name). Only the appenders that log4cxx will make are checked: those that the root logger and the
// loggers use, and those that these hold or name as their error handler's backups (in XML). Before log4cxx makes
// them, each that writes text and names no encoding is given UTF-8, and the configuration is refused when one of
// them holds itself (also as a backup), its layout's conversion pattern ends in a lone backslash, or the file it
// opens (named as log4cxx names it: ${} substituted, a doubled backslash reduced, a rolling appender's active file
// as its policy, named or made for its date pattern, yields it) is a FIFO that no one reads or a folder; after
// log4cxx made them, when one (also one inside another) needs a layout and has none. These are what
// log4cxx would hang or crash on. Any other file is written as log4cxx writes it: a device, a pipe or FIFO that is
// read (/dev/stderr of a job that captures it). When the file cannot be read, is refused or log4cxx refuses it, one
// line on standard error names the file and the reason, the configuration is reset and `basic` is set up instead.
// Answers whether the file was applied.
bool configureFromFile(std::string const& posixPath, BasicSetUp basic);

// Takes back everything the configurations of this module handed to log4cxx (its appenders, their layouts and
// writers), closing them, and switches the system's loggers off, log4cxx staying configured so that it never
// configures itself afterwards. A deliverable that is unloaded calls it before it goes: log4cxx outlives it.
// Does nothing when this module configured nothing.
void releaseConfiguration();

// Shuts logging down as a program ends, whatever configured it: every appender, also one held by another, writes
// out what it holds (an asynchronous appender its queue) and is closed, and the system's loggers are switched off,
// log4cxx staying configured as in releaseConfiguration. A program calls it on every way it ends: an appender
// still at work while the program's statics are destroyed can crash it or lose its last lines. Never throws; a
// failure is told on standard error.
void shutDown() noexcept;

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
