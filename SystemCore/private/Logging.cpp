#include "SystemCore/Logging.h"

#include <log4cxx/defaultconfigurator.h>
#include <log4cxx/helpers/pool.h>
#include <log4cxx/helpers/transcoder.h>
#include <log4cxx/level.h>
#include <log4cxx/logmanager.h>
#include <log4cxx/spi/loggerrepository.h>
#include <log4cxx/writerappender.h>

#include <mutex>

namespace Nimbrel::SystemCore {
namespace {

std::once_flag sInited;

bool anyLoggerHasAppender(log4cxx::spi::LoggerRepositoryPtr const& repository)
{
    if (!repository->getRootLogger()->getAllAppenders().empty()) return true;
    for (auto const& logger : repository->getCurrentLoggers())
        if (!logger->getAllAppenders().empty()) return true;
    return false;
}

// log4cxx 1.0 configures itself on the first logger request (from LOG4CXX_CONFIGURATION or a default file in
// the working folder) and then calls itself configured, even when it found nothing. So the repository is
// asked before that happens: configured explicitly by the program, or given an appender by the default
// configuration. Otherwise the system's loggers are switched off.
void disableLoggingIfLog4CXXNotConfigured()
{
    std::call_once(sInited, [] {
        auto repository = log4cxx::LogManager::getLoggerRepository();
        bool configured = repository->isConfigured();
        if (!configured) {
            repository->ensureIsConfigured([repository] { log4cxx::DefaultConfigurator::configure(repository); });
            configured = anyLoggerHasAppender(repository);
            if (configured) Logging::writeUTF8();
        }
        if (!configured) repository->getLogger(LOG4CXX_STR("com"))->setLevel(log4cxx::Level::getOff());
    });
}

} // namespace

namespace Logging {

log4cxx::LoggerPtr getModuleLogger(std::string const& name)
{
    disableLoggingIfLog4CXXNotConfigured();
    return log4cxx::Logger::getLogger(name);
}

void logUTF8(log4cxx::LoggerPtr const& logger, log4cxx::LevelPtr const& level, std::string const& message,
             log4cxx::spi::LocationInfo const& location)
{
    log4cxx::LogString text;
    log4cxx::helpers::Transcoder::decodeUTF8(message, text);
    logger->forcedLogLS(level, text, location);
}

void writeUTF8()
{
    auto repository = log4cxx::LogManager::getLoggerRepository();
    log4cxx::LoggerList loggers = repository->getCurrentLoggers();
    loggers.push_back(repository->getRootLogger());
    log4cxx::helpers::Pool pool;
    for (auto const& logger : loggers) {
        for (auto const& appender : logger->getAllAppenders()) {
            auto const writer = log4cxx::cast<log4cxx::WriterAppender>(appender);
            if (!writer || !writer->getEncoding().empty()) continue;
            writer->setEncoding(LOG4CXX_STR("UTF-8"));
            // Opens the writer again with the encoding.
            writer->activateOptions(pool);
        }
    }
}

} // namespace Logging

log4cxx::LoggerPtr getLogger() { return Logging::getModuleLogger(kLocalizationContext); }

log4cxx::LoggerPtr getLogger(std::string const& subDomain)
{
    return Logging::getModuleLogger(kModuleLoggerNameForSubDomain + subDomain);
}

} // namespace Nimbrel::SystemCore
