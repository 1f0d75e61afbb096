#include "SystemCore/Logging.h"

#include "SystemCore/UTFSupport.h"
#include "SystemCore/private/Posix/RegularFile.h"

#include <log4cxx/consoleappender.h>
#include <log4cxx/defaultconfigurator.h>
#include <log4cxx/helpers/bytearrayinputstream.h>
#include <log4cxx/helpers/bytebuffer.h>
#include <log4cxx/helpers/charsetencoder.h>
#include <log4cxx/helpers/loglog.h>
#include <log4cxx/helpers/outputstream.h>
#include <log4cxx/helpers/outputstreamwriter.h>
#include <log4cxx/helpers/pool.h>
#include <log4cxx/helpers/properties.h>
#include <log4cxx/level.h>
#include <log4cxx/logmanager.h>
#include <log4cxx/propertyconfigurator.h>
#include <log4cxx/spi/loggerrepository.h>
#include <log4cxx/writerappender.h>

#include <cstdio>
#include <exception>
#include <mutex>

// This log4cxx keeps its text as UTF-8 in std::string, so a message that is UTF-8 is handed over as it is.
static_assert(LOG4CXX_LOGCHAR_IS_UTF8, "log4cxx's characters must be UTF-8");

namespace Nimbrel::SystemCore {
namespace {
// log4cxx's object macros open a namespace "log4cxx" where they stand: kept in a namespace of their own.
namespace console {

using namespace ::log4cxx; // the object macros of log4cxx name its namespaces unqualified

// Standard output or standard error as a log4cxx byte stream: the bytes go through the C stream unchanged, in
// order with whatever else the program writes there. Closing flushes; the stream stays open.
class ConsoleOutputStream : public helpers::OutputStream {
public:
    DECLARE_LOG4CXX_OBJECT(ConsoleOutputStream)
    BEGIN_LOG4CXX_CAST_MAP()
    LOG4CXX_CAST_ENTRY(ConsoleOutputStream)
    LOG4CXX_CAST_ENTRY_CHAIN(helpers::OutputStream)
    END_LOG4CXX_CAST_MAP()

    ConsoleOutputStream() = default;
    explicit ConsoleOutputStream(std::FILE* stream) : mStream(stream) {}

    void close(helpers::Pool&) override { std::fflush(mStream); }
    void flush(helpers::Pool&) override { std::fflush(mStream); }
    void write(helpers::ByteBuffer& bytes, helpers::Pool&) override
    {
        std::fwrite(bytes.current(), 1, bytes.remaining(), mStream);
        bytes.position(bytes.limit());
    }

private:
    std::FILE* mStream = stdout;
};

IMPLEMENT_LOG4CXX_OBJECT(ConsoleOutputStream)

} // namespace console

// log4cxx's console writer converts by the locale whatever encoding the appender names; this one writes the
// appender's encoding. An encoding that log4cxx does not know leaves the appender as it is.
void writeConsoleInItsEncoding(log4cxx::ConsoleAppender& appender)
{
    log4cxx::helpers::CharsetEncoderPtr encoder;
    try {
        encoder = log4cxx::helpers::CharsetEncoder::getEncoder(appender.getEncoding());
    } catch (std::exception const&) {
        return;
    }
    log4cxx::helpers::OutputStreamPtr stream = std::make_shared<console::ConsoleOutputStream>(
        appender.getTarget() == log4cxx::ConsoleAppender::getSystemErr() ? stderr : stdout);
    appender.setWriter(std::make_shared<log4cxx::helpers::OutputStreamWriter>(stream, encoder));
}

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
    // getLogger(std::string) would convert the name by the locale.
    return log4cxx::Logger::getLoggerLS(UTFSupport::replaceEachIllegalUTF8Sequence(name, "?"));
}

void logUTF8(log4cxx::LoggerPtr const& logger, log4cxx::LevelPtr const& level, std::string const& message,
             log4cxx::spi::LocationInfo const& location)
{
    logger->forcedLogLS(level, UTFSupport::replaceEachIllegalUTF8Sequence(message, "?"), location);
}

void writeUTF8()
{
    auto repository = log4cxx::LogManager::getLoggerRepository();
    log4cxx::LoggerList loggers = repository->getCurrentLoggers();
    loggers.push_back(repository->getRootLogger());
    log4cxx::helpers::Pool pool;
    for (auto const& logger : loggers) {
        for (auto const& appender : logger->getAllAppenders()) {
            // log4cxx's casts do not make a WriterAppender of a ConsoleAppender: it is asked for by name.
            if (auto const console = log4cxx::cast<log4cxx::ConsoleAppender>(appender)) {
                if (console->getEncoding().empty()) console->setEncoding(LOG4CXX_STR("UTF-8"));
                writeConsoleInItsEncoding(*console);
                continue;
            }
            auto const writer = log4cxx::cast<log4cxx::WriterAppender>(appender);
            if (!writer || !writer->getEncoding().empty()) continue;
            writer->setEncoding(LOG4CXX_STR("UTF-8"));
            // Opens the writer again with the encoding.
            writer->activateOptions(pool);
        }
    }
}

void configureFromFile(std::string const& posixPath)
{
    std::string bytes;
    if (Posix::readRegularFile(posixPath, bytes) != Posix::FileResult::kDone) {
        log4cxx::helpers::LogLog::error("Could not read configuration file [" +
                                        UTFSupport::replaceEachIllegalUTF8Sequence(posixPath, "?") + "].");
        return;
    }
    log4cxx::helpers::Properties properties;
    log4cxx::helpers::InputStreamPtr const stream =
        std::make_shared<log4cxx::helpers::ByteArrayInputStream>(log4cxx::helpers::ByteList(bytes.begin(), bytes.end()));
    properties.load(stream);
    log4cxx::PropertyConfigurator::configure(properties);
    writeUTF8();
}

} // namespace Logging

log4cxx::LoggerPtr getLogger() { return Logging::getModuleLogger(kLocalizationContext); }

log4cxx::LoggerPtr getLogger(std::string const& subDomain)
{
    return Logging::getModuleLogger(kModuleLoggerNameForSubDomain + subDomain);
}

} // namespace Nimbrel::SystemCore
