#include "SystemCore/Logging.h"

#include "SystemCore/UTFSupport.h"
#include "SystemCore/private/Posix/RegularFile.h"

#include <log4cxx/basicconfigurator.h>
#include <log4cxx/consoleappender.h>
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
#include <log4cxx/xml/domconfigurator.h>

#include <sys/mman.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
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
// Whether this module handed a configuration to log4cxx, which releaseConfiguration takes back.
std::atomic<bool> sConfigured{false};
// Whether an appender's failure was reported: the next ones would say the same.
std::atomic<bool> sAppenderFailureReported{false};

// Text from outside as the system logs it: UTF-8, each control character escaped.
std::string loggable(std::string const& text)
{
    return UTFSupport::escapeControlCharacters(UTFSupport::replaceEachIllegalUTF8Sequence(text, "?"));
}

// One line on standard error, where a problem with logging itself is told.
void tellOnStandardError(std::string const& line) noexcept
{
    try {
        std::string const text = loggable(line) + "\n";
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fflush(stderr);
    } catch (...) {
    }
}

bool anyLoggerHasAppender(log4cxx::spi::LoggerRepositoryPtr const& repository)
{
    if (!repository->getRootLogger()->getAllAppenders().empty()) return true;
    for (auto const& logger : repository->getCurrentLoggers())
        if (!logger->getAllAppenders().empty()) return true;
    return false;
}

// Marks the repository configured before the system configures it, so that no request log4cxx makes on the
// way (for its root logger, say) lets it look for a configuration of its own.
void claimRepository()
{
    log4cxx::LogManager::getLoggerRepository()->ensureIsConfigured([] {});
}

void switchSystemLoggersOff(log4cxx::spi::LoggerRepositoryPtr const& repository)
{
    repository->getLogger(LOG4CXX_STR("com"))->setLevel(log4cxx::Level::getOff());
}

// log4cxx converts a file name by the character set of the locale before it opens the file: ASCII in the C
// locale, where every character outside ASCII would become "?". While a configuration opens its files the
// calling thread works with UTF-8 characters (the rest of its locale unchanged), so a name reaches the system
// as the UTF-8 it is.
class UTF8FileNames {
public:
    UTF8FileNames()
    {
        locale_t const base = ::duplocale(LC_GLOBAL_LOCALE);
        if (base == nullptr) return;
        mLocale = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", base);
        if (mLocale == nullptr) {
            ::freelocale(base);
            return;
        }
        mOld = ::uselocale(mLocale);
    }
    ~UTF8FileNames()
    {
        if (mLocale == nullptr) return;
        ::uselocale(mOld);
        ::freelocale(mLocale);
    }
    UTF8FileNames(UTF8FileNames const&) = delete;
    UTF8FileNames& operator=(UTF8FileNames const&) = delete;

private:
    locale_t mLocale = nullptr;
    locale_t mOld = nullptr;
};

// ---- Properties files ----

// A key or value of a properties line with its escapes decoded: \t, \n, \r, \f, \uXXXX (a UTF-16 unit; a pair
// of surrogates is one character, a lone one U+FFFD), and a backslash before any other character stands for
// that character. Answers false for a \u not followed by four hexadecimal digits.
bool unescape(std::string const& text, std::string& result)
{
    std::wstring pending; // UTF-16 units of consecutive \u escapes
    auto const flush = [&] {
        if (pending.empty()) return;
        result += UTFSupport::UTF16ToUTF8Replacing(pending);
        pending.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            flush();
            result += text[i];
            continue;
        }
        char const c = text[++i];
        if (c == 'u') {
            // Exactly four hexadecimal digits (from_chars takes no sign or prefix for an unsigned number).
            char const* const digits = text.data() + i + 1;
            char const* const digitsEnd = text.data() + std::min(text.size(), i + 5);
            unsigned unit = 0;
            auto const [parsedEnd, error] = std::from_chars(digits, digitsEnd, unit, 16);
            if (error != std::errc() || parsedEnd != digits + 4) return false;
            pending += static_cast<wchar_t>(unit);
            i += 4;
            continue;
        }
        flush();
        switch (c) {
        case 't': result += '\t'; break;
        case 'n': result += '\n'; break;
        case 'r': result += '\r'; break;
        case 'f': result += '\f'; break;
        default: result += c;
        }
    }
    flush();
    return true;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\f'; }

// Reads the properties format: logical lines (a line that ends in an odd number of backslashes goes on in the
// next one, whose leading blanks are dropped), comments starting with "#" or "!", and a key ending at the first
// "=", ":" or blank that no backslash escapes. The text is UTF-8 (a leading byte-order mark is skipped); each
// sequence that is not UTF-8 reads as "?". Answers an empty text, or what is wrong with the file.
std::string parseProperties(std::string const& bytes, log4cxx::helpers::Properties& properties)
{
    std::string const text = UTFSupport::replaceEachIllegalUTF8Sequence(
        bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? bytes.substr(3) : bytes, "?");
    std::size_t position = 0;
    std::size_t lineNumber = 0;
    // One natural line without its line end; false at the end of the text.
    auto const nextLine = [&](std::string& line) {
        if (position >= text.size()) return false;
        std::size_t const end = text.find_first_of("\r\n", position);
        line = text.substr(position, end == std::string::npos ? std::string::npos : end - position);
        position = end == std::string::npos ? text.size() : end + 1;
        if (end != std::string::npos && text[end] == '\r' && position < text.size() && text[position] == '\n')
            ++position;
        ++lineNumber;
        return true;
    };
    auto const endsInEscapedLineEnd = [](std::string const& line) {
        std::size_t backslashes = 0;
        for (auto it = line.rbegin(); it != line.rend() && *it == '\\'; ++it) ++backslashes;
        return backslashes % 2 == 1;
    };
    std::string natural;
    while (nextLine(natural)) {
        std::size_t const first = natural.find_first_not_of(" \t\f");
        if (first == std::string::npos || natural[first] == '#' || natural[first] == '!') continue;
        std::size_t const startLine = lineNumber;
        std::string logical = natural.substr(first);
        while (endsInEscapedLineEnd(logical)) {
            logical.pop_back();
            if (!nextLine(natural)) break;
            std::size_t const start = natural.find_first_not_of(" \t\f");
            if (start != std::string::npos) logical += natural.substr(start);
        }
        std::size_t keyEnd = 0;
        while (keyEnd < logical.size() && logical[keyEnd] != '=' && logical[keyEnd] != ':' &&
               !isBlank(logical[keyEnd]))
            keyEnd += logical[keyEnd] == '\\' ? 2 : 1;
        keyEnd = std::min(keyEnd, logical.size());
        std::size_t valueStart = keyEnd;
        while (valueStart < logical.size() && isBlank(logical[valueStart])) ++valueStart;
        if (valueStart < logical.size() && (logical[valueStart] == '=' || logical[valueStart] == ':')) ++valueStart;
        while (valueStart < logical.size() && isBlank(logical[valueStart])) ++valueStart;
        std::string key;
        std::string value;
        if (!unescape(logical.substr(0, keyEnd), key) || !unescape(logical.substr(valueStart), value))
            return "line " + std::to_string(startLine) + ": a \\u escape without four hexadecimal digits";
        // log4cxx ends a text at a NUL: a file name so cut short would name another file.
        if (key.find('\0') != std::string::npos || value.find('\0') != std::string::npos)
            return "line " + std::to_string(startLine) + ": a NUL character, where log4cxx would cut the text short";
        properties.setProperty(key, value);
    }
    return {};
}

std::string lowerASCII(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// What log4cxx is known not to survive, recognised in the properties: a syslog appender without a layout
// dereferences the missing layout on its first message.
std::string findKnownCrash(log4cxx::helpers::Properties& properties)
{
    for (std::string const& key : properties.propertyNames()) {
        for (std::string const prefix : {"log4j.appender.", "log4cxx.appender."}) {
            if (key.compare(0, prefix.size(), prefix) != 0) continue;
            std::string const name = key.substr(prefix.size());
            if (name.empty() || name.find('.') != std::string::npos) continue;
            bool const isSyslog = lowerASCII(properties.getProperty(key)).ends_with("syslogappender");
            if (isSyslog && properties.getProperty(key + ".layout").empty())
                return "the syslog appender " + name + " has no layout";
        }
    }
    return {};
}

// ---- Applying a file ----

// The reason why the file at `posixPath` cannot be taken as a configuration, or an empty text with its bytes.
std::string readConfiguration(std::string const& posixPath, std::string& bytes)
{
    struct stat status {};
    if (::stat(posixPath.c_str(), &status) != 0) return std::strerror(errno);
    if (!S_ISREG(status.st_mode)) return "not a regular file";
    std::string const tooLarge = "larger than " + std::to_string(Logging::kMaxConfigurationSize) + " bytes";
    if (static_cast<std::uintmax_t>(status.st_size) > Logging::kMaxConfigurationSize) return tooLarge;
    // Opened again without blocking and checked on the descriptor: it may have been replaced meanwhile.
    switch (Posix::readRegularFile(posixPath, bytes)) {
    case Posix::FileResult::kDone: break;
    case Posix::FileResult::kCannotOpen: return "cannot be opened as a regular file";
    case Posix::FileResult::kFailed: return "cannot be read";
    }
    if (bytes.size() > Logging::kMaxConfigurationSize) return tooLarge;
    return {};
}

// Hands an XML configuration to log4cxx, whose XML reader takes only a file name: the bytes read go through an
// anonymous file in memory, so that log4cxx reads exactly them and never waits on the named file.
std::string applyXML(std::string const& bytes)
{
    int const file = ::memfd_create("log-configuration.xml", MFD_CLOEXEC);
    if (file < 0) return std::string("no room for the configuration: ") + std::strerror(errno);
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t const n = ::write(file, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(file);
            return "no room for the configuration";
        }
        done += static_cast<std::size_t>(n);
    }
    std::string reason;
    try {
        if (log4cxx::xml::DOMConfigurator::configure("/proc/self/fd/" + std::to_string(file)) !=
            log4cxx::spi::ConfigurationStatus::Configured)
            reason = "log4cxx could not read it";
    } catch (std::exception const& error) {
        reason = std::string("log4cxx refused it: ") + error.what();
    } catch (...) {
        reason = "log4cxx refused it";
    }
    ::close(file);
    return reason;
}

std::string applyProperties(std::string const& bytes)
{
    log4cxx::helpers::Properties properties;
    if (std::string const wrong = parseProperties(bytes, properties); !wrong.empty()) return wrong;
    if (std::string const crash = findKnownCrash(properties); !crash.empty()) return crash;
    try {
        log4cxx::PropertyConfigurator::configure(properties);
    } catch (std::exception const& error) {
        return std::string("log4cxx refused it: ") + error.what();
    } catch (...) {
        return "log4cxx refused it";
    }
    return {};
}

void setUpBasic(Logging::BasicSetUp basic)
{
    auto const repository = log4cxx::LogManager::getLoggerRepository();
    if (basic == Logging::BasicSetUp::kConsole) {
        log4cxx::BasicConfigurator::configure();
        Logging::writeUTF8();
    } else {
        switchSystemLoggersOff(repository);
    }
}

// The whole configuration of a file, the repository already claimed.
bool applyFile(std::string const& posixPath, Logging::BasicSetUp basic)
{
    UTF8FileNames const names;
    std::string bytes;
    std::string reason = readConfiguration(posixPath, bytes);
    if (reason.empty()) reason = posixPath.ends_with(".xml") ? applyXML(bytes) : applyProperties(bytes);
    if (reason.empty()) {
        try {
            Logging::writeUTF8();
            return true;
        } catch (std::exception const& error) {
            reason = std::string("log4cxx refused it: ") + error.what();
        }
    }
    tellOnStandardError("Log configuration " + posixPath + " not used: " + reason + "; " +
                        (basic == Logging::BasicSetUp::kConsole ? "logging to the console" : "logging is off"));
    log4cxx::LogManager::getLoggerRepository()->resetConfiguration();
    setUpBasic(basic);
    return false;
}

// log4cxx's own default set-up, but through applyFile: the file that LOG4CXX_CONFIGURATION (else
// log4j.configuration) names, else the first of its default names in the working folder that exists. Reloading
// the file on a timer (LOG4CXX_CONFIGURATION_WATCH_SECONDS) is not offered.
void configureFromDefaultFile()
{
    std::string path;
    for (char const* variable : {"LOG4CXX_CONFIGURATION", "log4j.configuration"}) {
        char const* const value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            path = value;
            break;
        }
    }
    if (path.empty()) {
        for (char const* name : {"log4cxx.xml", "log4cxx.properties", "log4j.xml", "log4j.properties"}) {
            struct stat status {};
            if (::lstat(name, &status) == 0) {
                path = name;
                break;
            }
        }
    } else {
        // A named file that is not there is no configuration, as log4cxx takes it.
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0) return;
    }
    if (path.empty()) return;
    if (applyFile(path, Logging::BasicSetUp::kSilent)) sConfigured = true;
}

// log4cxx 1.0 configures itself on the first logger request (from LOG4CXX_CONFIGURATION or a default file in
// the working folder) and then calls itself configured, even when it found nothing. So the repository is
// asked before that happens: configured explicitly by the program, or given an appender by the default
// configuration, which the system reads itself. Otherwise the system's loggers are switched off.
void disableLoggingIfLog4CXXNotConfigured()
{
    std::call_once(sInited, [] {
        auto repository = log4cxx::LogManager::getLoggerRepository();
        bool configured = repository->isConfigured();
        if (!configured) {
            repository->ensureIsConfigured(configureFromDefaultFile);
            configured = anyLoggerHasAppender(repository);
        }
        if (!configured) switchSystemLoggersOff(repository);
    });
}

} // namespace

namespace Logging {

log4cxx::LoggerPtr getModuleLogger(std::string const& name)
{
    disableLoggingIfLog4CXXNotConfigured();
    // getLogger(std::string) would convert the name by the locale.
    return log4cxx::Logger::getLoggerLS(loggable(name));
}

void logUTF8(log4cxx::LoggerPtr const& logger, log4cxx::LevelPtr const& level, std::string const& message,
             log4cxx::spi::LocationInfo const& location) noexcept
{
    try {
        logger->forcedLogLS(level, loggable(message), location);
    } catch (std::exception const& error) {
        if (!sAppenderFailureReported.exchange(true))
            tellOnStandardError(std::string("A log message could not be written: ") + error.what());
    } catch (...) {
        if (!sAppenderFailureReported.exchange(true)) tellOnStandardError("A log message could not be written");
    }
}

void writeUTF8()
{
    sConfigured = true;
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

void configureBasic()
{
    claimRepository();
    setUpBasic(BasicSetUp::kConsole);
}

bool configureFromFile(std::string const& posixPath, BasicSetUp basic)
{
    claimRepository();
    sConfigured = true;
    return applyFile(posixPath, basic);
}

void releaseConfiguration()
{
    if (!sConfigured.exchange(false)) return;
    auto const repository = log4cxx::LogManager::getLoggerRepository();
    repository->resetConfiguration();
    repository->setConfigured(true);
    switchSystemLoggersOff(repository);
}

} // namespace Logging

log4cxx::LoggerPtr getLogger() { return Logging::getModuleLogger(kLocalizationContext); }

log4cxx::LoggerPtr getLogger(std::string const& subDomain)
{
    return Logging::getModuleLogger(kModuleLoggerNameForSubDomain + subDomain);
}

} // namespace Nimbrel::SystemCore
