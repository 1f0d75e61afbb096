#include "SystemCore/Logging.h"

#include "SystemCore/Exceptions.h"
#include "SystemCore/UTFSupport.h"
#include "SystemCore/private/Posix/FileSystem.h"
#include "SystemCore/private/Posix/RegularFile.h"

#include <log4cxx/basicconfigurator.h>
#include <log4cxx/consoleappender.h>
#include <log4cxx/fileappender.h>
#include <log4cxx/helpers/bytebuffer.h>
#include <log4cxx/helpers/charsetencoder.h>
#include <log4cxx/helpers/loader.h>
#include <log4cxx/helpers/loglog.h>
#include <log4cxx/helpers/optionconverter.h>
#include <log4cxx/helpers/outputstream.h>
#include <log4cxx/helpers/outputstreamwriter.h>
#include <log4cxx/helpers/pool.h>
#include <log4cxx/helpers/properties.h>
#include <log4cxx/helpers/stringhelper.h>
#include <log4cxx/helpers/stringtokenizer.h>
#include <log4cxx/level.h>
#include <log4cxx/logmanager.h>
#include <log4cxx/propertyconfigurator.h>
#include <log4cxx/rolling/rollingfileappender.h>
#include <log4cxx/rolling/rollingpolicy.h>
#include <log4cxx/rolling/rolloverdescription.h>
#include <log4cxx/spi/appenderattachable.h>
#include <log4cxx/spi/errorhandler.h>
#include <log4cxx/spi/loggerrepository.h>
#include <log4cxx/writerappender.h>
#include <log4cxx/xml/domconfigurator.h>

#include <expat.h>

#include <fcntl.h>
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
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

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

// Removes every appender from log4cxx, each closed (an asynchronous one writes out its queue and closes what it
// holds first), and switches the system's loggers off, log4cxx staying configured so that it never goes looking
// for a configuration of its own afterwards.
void closeEveryAppender()
{
    auto const repository = log4cxx::LogManager::getLoggerRepository();
    repository->resetConfiguration();
    repository->setConfigured(true);
    switchSystemLoggersOff(repository);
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

// Whether the text ends in a backslash that no other backslash escapes (an odd number of them).
bool endsInLoneBackslash(std::string const& text)
{
    std::size_t backslashes = 0;
    for (auto it = text.rbegin(); it != text.rend() && *it == '\\'; ++it) ++backslashes;
    return backslashes % 2 == 1;
}

// Reads the properties format: logical lines (a line that ends in an odd number of backslashes goes on in the
// next one, whose leading blanks are dropped), comments starting with "#" or "!", and a key ending at the first
// "=", ":" or blank that no backslash escapes. The text is UTF-8 (a leading byte-order mark is skipped); each
// sequence that is not UTF-8 reads as "?". `lines` gets the line each key was last set on. Answers an empty
// text, or what is wrong with the file.
std::string parseProperties(std::string const& bytes, log4cxx::helpers::Properties& properties,
                            std::map<std::string, std::size_t>& lines)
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
    std::string natural;
    while (nextLine(natural)) {
        std::size_t const first = natural.find_first_not_of(" \t\f");
        if (first == std::string::npos || natural[first] == '#' || natural[first] == '!') continue;
        std::size_t const startLine = lineNumber;
        std::string logical = natural.substr(first);
        while (endsInLoneBackslash(logical)) {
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
        lines[key] = startLine;
    }
    return {};
}

std::string lowerASCII(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// ---- What log4cxx is handed ----

// A value as log4cxx substitutes it: each ${name} by the property of that name, else the environment variable,
// else nothing; a value whose ${ is not closed stays as it is, as log4cxx keeps it.
std::string substituted(std::string const& value, log4cxx::helpers::Properties& properties)
{
    try {
        return log4cxx::helpers::OptionConverter::substVars(value, properties);
    } catch (std::exception const&) {
        return value;
    }
}

// log4cxx converts the escapes of a conversion pattern reading past the end of a value that ends in a backslash
// not escaped by another one, and crashes.
bool isConversionPatternItCannotConvert(std::string const& option, std::string const& value)
{
    return lowerASCII(option) == "conversionpattern" && endsInLoneBackslash(value);
}

// An object of the class log4cxx would make for `className`, looked up as it stands, made as log4cxx makes it and
// never activated; null when log4cxx has no class of that name.
log4cxx::helpers::ObjectPtr instanceOfClass(std::string const& className)
{
    try {
        return log4cxx::helpers::ObjectPtr(log4cxx::helpers::Loader::loadClass(className).newInstance());
    } catch (std::exception const&) {
        return nullptr;
    }
}

// An appender of the class log4cxx would make for `className` (trimmed as log4cxx trims an appender's class name
// before it looks it up), to learn what kind it is and what it would open; null when log4cxx has no appender of
// that name.
log4cxx::AppenderPtr appenderOfClass(std::string const& className)
{
    return std::dynamic_pointer_cast<log4cxx::Appender>(
        instanceOfClass(log4cxx::helpers::StringHelper::trim(className)));
}

// Whether log4cxx makes an error handler of `className` (taken as it stands, not trimmed), and so the backup
// appenders the handler refers to.
bool isErrorHandlerClass(std::string const& className)
{
    return std::dynamic_pointer_cast<log4cxx::spi::ErrorHandler>(instanceOfClass(className)) != nullptr;
}

// What the configuration sets on an appender, in the order log4cxx sets it: an option, handed to the appender's
// setOption, or the rolling policy the configuration names.
struct AppenderSetting {
    std::string option; // empty for the named rolling policy
    std::string value;  // substituted
    std::string line;   // where the configuration sets it
};

// An appender of a configuration as the system readies it for log4cxx, before log4cxx makes it.
struct AppenderText {
    std::string className;
    std::string line; // where the configuration defines it ("line 3: ")
    bool namesEncoding = false;
    std::vector<AppenderSetting> settings;
    std::string policyClass; // the class of its rolling policy, substituted; empty when it names none
    std::string policyLine;  // where the configuration sets the policy's file name pattern, else the policy
    std::vector<std::pair<std::string, std::string>> policyOptions; // the policy's options, substituted
    std::string wrongPattern; // why the conversion pattern of its layout cannot be converted, or an empty text
};

// FIFOs that log files lead to, each held open for writing from its check until log4cxx has opened it as well,
// so that its reader never sees the end of the data in between (and goes away before log4cxx writes).
using HeldFifos = std::deque<Posix::FileSystem::ScopedDescriptor>;

// Why log4cxx must not open `path` as a log file, or an empty text. What its open would wait on for ever (a FIFO
// that no one reads, told by an open for writing that does not wait) and a folder, which cannot be written as a
// file, are refused. Everything else is written as log4cxx writes it: a regular file or a name not yet there, a
// device (/dev/null, a terminal), a pipe or FIFO that is read (/dev/stderr of a job that captures it); a write
// that fails there is an appender's failure, told when a message is logged.
std::string unfitLogFile(std::string const& path, HeldFifos& held)
{
    struct stat status {};
    if (path.empty() || ::stat(path.c_str(), &status) != 0) return {};
    if (S_ISDIR(status.st_mode)) return "the log file " + path + " is a folder";
    if (!S_ISFIFO(status.st_mode)) return {};
    int const fifo = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fifo >= 0) {
        held.emplace_back(fifo);
        return {};
    }
    // Any other failure, log4cxx's open meets as well, without waiting.
    return errno == ENXIO ? "the log file " + path + " is a FIFO that no one reads" : std::string();
}

// The rolling policy log4cxx would make of the one `appender` names, its options set and activated as log4cxx
// activates it (which opens and creates nothing); null when the appender names none or log4cxx would not take it.
log4cxx::rolling::RollingPolicyPtr rollingPolicyOf(AppenderText const& appender, log4cxx::helpers::Pool& pool)
{
    if (appender.policyClass.empty()) return nullptr;
    auto const policy =
        std::dynamic_pointer_cast<log4cxx::rolling::RollingPolicy>(instanceOfClass(appender.policyClass));
    if (!policy) return nullptr;
    try {
        for (auto const& [option, value] : appender.policyOptions) policy->setOption(option, value);
        policy->activateOptions(pool);
    } catch (std::exception const&) {
        return nullptr;
    }
    return policy;
}

// The name of the file that log4cxx opens for the file appender `made` (made for `appender` and never
// activated), and in `where` the place of the configuration that gives it. log4cxx's own classes give it: the
// appender is handed its settings as log4cxx hands them over, and it answers, after its conversions (a doubled
// backslash of the File option is one). A rolling appender opens the active file of its policy, the one set
// last: named by the configuration, or made by the appender itself for a date pattern (without a File, the
// policy's file name pattern formatted with the current time).
std::string fileLog4cxxOpens(log4cxx::FileAppender& made, AppenderText const& appender, std::string& where)
{
    auto* const rolling = dynamic_cast<log4cxx::rolling::RollingFileAppender*>(&made);
    log4cxx::helpers::Pool pool;
    std::string policyWhere;
    for (AppenderSetting const& setting : appender.settings) {
        std::string const fileBefore = made.getFile();
        log4cxx::rolling::RollingPolicyPtr const policyBefore = rolling ? rolling->getRollingPolicy() : nullptr;
        try {
            if (!setting.option.empty())
                made.setOption(setting.option, setting.value);
            else if (auto const policy = rolling ? rollingPolicyOf(appender, pool) : nullptr)
                rolling->setRollingPolicy(policy);
        } catch (std::exception const&) {
            continue;
        }
        if (made.getFile() != fileBefore) where = setting.line;
        if (rolling && rolling->getRollingPolicy() != policyBefore)
            policyWhere = setting.option.empty() ? appender.policyLine : setting.line;
    }
    std::string const file = made.getFile();
    if (rolling == nullptr) return file;
    try {
        log4cxx::rolling::RollingPolicyPtr const policy = rolling->getRollingPolicy();
        // Given no policy, log4cxx's rolling appender makes a fixed window one of the pattern File + ".%i", whose
        // active file is File, or ".1" for an empty one. It is not made here: this log4cxx frees one with a size
        // other than it allocated, which the sanitizers of a test build stop on.
        if (!policy) return file.empty() ? ".1" : file;
        policy->activateOptions(pool);
        if (file.empty()) where = policyWhere;
        if (auto const description = policy->initialize(file, made.getAppend(), pool))
            return description->getActiveFileName();
    } catch (std::exception const&) {
    }
    return file;
}

// Checks an appender that log4cxx will make, before it makes it: answers why it cannot be used, or an empty
// text. When it writes text and names no encoding, `addEncoding` is called, so that log4cxx opens it writing
// UTF-8 at once (log4cxx's default goes by the locale, and an appender is opened once: an HTML file opened again
// would hold two documents).
std::string checkAppender(AppenderText const& appender, log4cxx::AppenderPtr const& made,
                          std::function<void()> const& addEncoding, HeldFifos& held)
{
    if (!appender.wrongPattern.empty()) return appender.wrongPattern;
    if (auto const fileAppender = std::dynamic_pointer_cast<log4cxx::FileAppender>(made)) {
        std::string where;
        std::string const file = fileLog4cxxOpens(*fileAppender, appender, where);
        if (std::string const unfit = unfitLogFile(file, held); !unfit.empty())
            return (where.empty() ? appender.line : where) + unfit;
    }
    if (std::dynamic_pointer_cast<log4cxx::WriterAppender>(made) && !appender.namesEncoding) addEncoding();
    return {};
}

// Adds to `names` the appenders that a logger's value in a properties file names ("LEVEL, A, B", or ", A"
// without a level), split and trimmed as log4cxx splits and trims them.
void addAppendersOfLogger(std::string const& value, std::set<std::string>& names)
{
    log4cxx::helpers::StringTokenizer tokens(value, LOG4CXX_STR(","));
    // A value that starts with anything but a comma starts with the level.
    if (!value.empty() && value.front() != ',' && tokens.hasMoreTokens()) tokens.nextToken();
    while (tokens.hasMoreTokens()) {
        std::string const name = log4cxx::helpers::StringHelper::trim(tokens.nextToken());
        if (!name.empty()) names.insert(name);
    }
}

// The appenders of a properties configuration that log4cxx makes: those that the root logger
// (log4j.rootLogger, else log4j.rootCategory) and every logger (log4j.logger.*, log4j.category.*) name. log4cxx's
// properties reader gives an appender no appenders of its own.
std::set<std::string> usedAppenders(log4cxx::helpers::Properties& properties)
{
    std::set<std::string> names;
    std::string root = substituted(properties.getProperty("log4j.rootLogger"), properties);
    if (root.empty()) root = substituted(properties.getProperty("log4j.rootCategory"), properties);
    addAppendersOfLogger(root, names);
    for (std::string const& key : properties.propertyNames())
        if (key.starts_with("log4j.logger.") || key.starts_with("log4j.category."))
            addAppendersOfLogger(substituted(properties.getProperty(key), properties), names);
    return names;
}

// Readies a properties configuration for log4cxx, or answers why it cannot be used.
std::string prepareProperties(log4cxx::helpers::Properties& properties,
                              std::map<std::string, std::size_t> const& lines, HeldFifos& held)
{
    auto const lineOf = [&](std::string const& key) { return "line " + std::to_string(lines.at(key)) + ": "; };
    // The options of each object, by the key that names the object (an appender "log4j.appender.A", its layout
    // "log4j.appender.A.layout"): the keys one dot-separated name longer. Appender names may hold dots.
    std::map<std::string, std::vector<std::string>> options;
    for (std::string const& key : properties.propertyNames()) {
        std::size_t const dot = key.rfind('.');
        if (dot != std::string::npos) options[key.substr(0, dot)].push_back(key);
    }
    for (std::string const& name : usedAppenders(properties)) {
        std::string const key = "log4j.appender." + name;
        AppenderText appender;
        appender.className = substituted(properties.getProperty(key), properties);
        log4cxx::AppenderPtr made = appenderOfClass(appender.className);
        // log4cxx reads a properties file's daily rolling appender, a class it does not have, as a rolling one.
        bool const daily = !made && appender.className.ends_with("DailyRollingFileAppender");
        if (daily) made = std::make_shared<log4cxx::rolling::RollingFileAppender>();
        if (!made) continue; // log4cxx makes nothing of it
        appender.line = lineOf(key);
        // log4cxx sets the named rolling policy first, then every option of the appender, in the order of their
        // names.
        std::string const policy = key + ".rollingPolicy";
        appender.policyClass = substituted(properties.getProperty(policy), properties);
        if (!appender.policyClass.empty()) {
            appender.policyLine = lineOf(policy);
            appender.settings.push_back({"", appender.policyClass, appender.policyLine});
        }
        for (std::string const& option : options[policy]) {
            std::string const optionName = option.substr(policy.size() + 1);
            appender.policyOptions.emplace_back(optionName, substituted(properties.getProperty(option), properties));
            if (lowerASCII(optionName) == "filenamepattern") appender.policyLine = lineOf(option);
        }
        for (std::string const& option : options[key]) {
            std::string const optionName = option.substr(key.size() + 1);
            if (lowerASCII(optionName) == "encoding") appender.namesEncoding = true;
            appender.settings.push_back(
                {optionName, substituted(properties.getProperty(option), properties), lineOf(option)});
        }
        // Last, the datePattern (spelt so) of a daily rolling appender, unless empty, is the rolling appender's
        // date pattern: its FileDatePattern.
        std::string const datePattern = key + ".datePattern";
        if (std::string const value = substituted(properties.getProperty(datePattern), properties);
            daily && !value.empty())
            appender.settings.push_back({"FileDatePattern", value, lineOf(datePattern)});
        for (std::string const& option : options[key + ".layout"]) {
            if (isConversionPatternItCannotConvert(option.substr(key.size() + 8),
                                                   substituted(properties.getProperty(option), properties)))
                appender.wrongPattern = lineOf(option) + "the value of " + option + " ends in a lone backslash";
        }
        std::string const wrong = checkAppender(
            appender, made, [&] { properties.setProperty(key + ".Encoding", "UTF-8"); }, held);
        if (!wrong.empty()) return wrong;
    }
    return {};
}

// Reads an XML configuration as log4cxx will, to ready it: every element named "appender" (log4cxx makes the
// first of a name wherever it stands), its params and its rolling policy's, and the appender-refs of the root and
// the loggers, of the appenders and of their error handlers, their names and values substituted.
class XMLConfiguration {
public:
    explicit XMLConfiguration(std::string const& bytes) : mBytes(bytes) {}

    // The configuration readied for log4cxx in `result`, or why it cannot be used.
    std::string prepare(std::string& result, HeldFifos& held)
    {
        std::unique_ptr<XML_ParserStruct, void (*)(XML_Parser)> parser(XML_ParserCreate(nullptr), &XML_ParserFree);
        if (!parser) return "no room to read it";
        mParser = parser.get();
        XML_SetUserData(mParser, this);
        XML_SetElementHandler(mParser, &XMLConfiguration::start, &XMLConfiguration::end);
        if (XML_Parse(mParser, mBytes.data(), static_cast<int>(mBytes.size()), XML_TRUE) == XML_STATUS_ERROR)
            return "line " + std::to_string(XML_GetCurrentLineNumber(mParser)) + ": " +
                   XML_ErrorString(XML_GetErrorCode(mParser));
        for (Appender& appender : mAppenders) {
            appender.made = appenderOfClass(appender.text.className);
            if (std::dynamic_pointer_cast<log4cxx::spi::AppenderAttachable>(appender.made))
                appender.makes = appender.held;
            appender.makes.insert(appender.makes.end(), appender.backups.begin(), appender.backups.end());
        }
        std::vector<std::size_t> used;
        if (std::string const wrong = findUsedAppenders(used); !wrong.empty()) return wrong;
        std::vector<std::size_t> withoutEncoding;
        for (std::size_t const index : used) {
            Appender const& appender = mAppenders[index];
            std::string const wrong = checkAppender(
                appender.text, appender.made, [&] { withoutEncoding.push_back(index); }, held);
            if (!wrong.empty()) return wrong;
        }
        result = mBytes;
        // From the last to the first, so that each place is still where it was found.
        for (auto it = withoutEncoding.rbegin(); it != withoutEncoding.rend(); ++it) {
            Appender const& appender = mAppenders[*it];
            std::string const param = "<param name=\"Encoding\" value=\"UTF-8\"/>";
            if (appender.emptyElement)
                result.replace(appender.tagEnd - 2, 2, ">" + param + "</" + appender.qualifiedName + ">");
            else
                result.insert(appender.tagEnd, param);
        }
        return {};
    }

private:
    struct Appender {
        std::string name;
        std::vector<std::string> held;    // the names its appender-refs give
        std::vector<std::string> backups; // the names its error handler's appender-refs give
        std::vector<std::string> makes;   // of these, the appenders log4cxx makes as it makes this one
        AppenderText text;
        log4cxx::AppenderPtr made; // of its class, never activated; null when log4cxx makes none of it
        std::string qualifiedName;
        std::size_t tagEnd = 0; // just past its start tag
        bool emptyElement = false;
    };

    // The appenders that log4cxx makes, as indexes of mAppenders in the order of the document: those that the
    // root and the loggers refer to, and for each of them those it holds when it can hold appenders and the
    // backups of its error handler. log4cxx makes these as it makes the appender: one that holds itself, also
    // through others or as a backup, would be made without end. Answers which does, or an empty text.
    std::string findUsedAppenders(std::vector<std::size_t>& used) const
    {
        std::map<std::string, std::size_t> byName; // log4cxx takes the first appender of a name
        for (std::size_t i = 0; i < mAppenders.size(); ++i) byName.emplace(mAppenders[i].name, i);
        enum class State { kNew, kOpen, kDone };
        std::vector<State> states(mAppenders.size(), State::kNew);
        auto const visit = [&](std::size_t first) -> std::string {
            // Depth first, without recursion: each open appender with the next of its held names to follow.
            std::vector<std::pair<std::size_t, std::size_t>> path{{first, 0}};
            states[first] = State::kOpen;
            while (!path.empty()) {
                auto& [index, next] = path.back();
                Appender const& appender = mAppenders[index];
                if (next == appender.makes.size()) {
                    states[index] = State::kDone;
                    used.push_back(index);
                    path.pop_back();
                    continue;
                }
                auto const found = byName.find(appender.makes[next++]);
                if (found == byName.end() || states[found->second] == State::kDone) continue;
                if (states[found->second] == State::kOpen)
                    return mAppenders[found->second].text.line + "the appender " + found->first + " holds itself";
                states[found->second] = State::kOpen;
                path.emplace_back(found->second, 0);
            }
            return {};
        };
        for (std::string const& name : mLoggerRefs) {
            auto const found = byName.find(name);
            if (found == byName.end() || states[found->second] != State::kNew) continue;
            if (std::string const wrong = visit(found->second); !wrong.empty()) return wrong;
        }
        std::sort(used.begin(), used.end());
        return {};
    }

    static std::string localName(XML_Char const* name)
    {
        std::string const qualified = name;
        std::size_t const colon = qualified.rfind(':');
        return colon == std::string::npos ? qualified : qualified.substr(colon + 1);
    }

    std::string attribute(XML_Char const** attributes, char const* name)
    {
        for (; attributes[0] != nullptr; attributes += 2)
            if (std::strcmp(attributes[0], name) == 0) return substituted(attributes[1], mNoProperties);
        return {};
    }

    static void XMLCALL start(void* data, XML_Char const* name, XML_Char const** attributes)
    {
        auto& self = *static_cast<XMLConfiguration*>(data);
        std::string const local = localName(name);
        Open const parent = self.mOpen.empty() ? Open{} : self.mOpen.back();
        std::string const line = "line " + std::to_string(XML_GetCurrentLineNumber(self.mParser)) + ": ";
        if (local == "appender") {
            Appender appender;
            appender.name = self.attribute(attributes, "name");
            appender.text.line = line;
            appender.text.className = self.attribute(attributes, "class");
            appender.qualifiedName = name;
            appender.tagEnd = static_cast<std::size_t>(XML_GetCurrentByteIndex(self.mParser)) +
                              static_cast<std::size_t>(XML_GetCurrentByteCount(self.mParser));
            appender.emptyElement = self.mBytes.compare(appender.tagEnd - 2, 2, "/>") == 0;
            self.mAppenders.push_back(std::move(appender));
            self.mOpen.push_back({static_cast<int>(self.mAppenders.size()) - 1, Kind::kAppender});
            return;
        }
        Open open{parent.appender, Kind::kOther};
        // log4cxx reads the root and the loggers among the children of the document's element.
        if (self.mOpen.size() == 1 && (local == "root" || local == "logger" || local == "category"))
            open.kind = Kind::kLogger;
        if (local == "rollingPolicy" && parent.kind == Kind::kAppender) {
            open.kind = Kind::kPolicy;
            AppenderText& appender = self.mAppenders[parent.appender].text;
            appender.policyClass = self.attribute(attributes, "class");
            appender.policyLine = line;
            appender.settings.push_back({"", appender.policyClass, line});
        }
        if (local == "errorHandler" && parent.kind == Kind::kAppender &&
            isErrorHandlerClass(self.attribute(attributes, "class")))
            open.kind = Kind::kErrorHandler;
        self.mOpen.push_back(open);
        if (local == "appender-ref") {
            std::string const ref = self.attribute(attributes, "ref");
            if (parent.kind == Kind::kAppender) self.mAppenders[parent.appender].held.push_back(ref);
            if (parent.kind == Kind::kErrorHandler) self.mAppenders[parent.appender].backups.push_back(ref);
            if (parent.kind == Kind::kLogger) self.mLoggerRefs.push_back(ref);
        }
        if (local != "param" || parent.appender < 0) return;
        std::string const option = self.attribute(attributes, "name");
        std::string const value = self.attribute(attributes, "value");
        AppenderText& appender = self.mAppenders[parent.appender].text;
        if (isConversionPatternItCannotConvert(option, value) && appender.wrongPattern.empty()) {
            appender.wrongPattern = line + "the param " + option + " of appender " +
                                    self.mAppenders[parent.appender].name + " ends in a lone backslash";
        }
        if (parent.kind == Kind::kPolicy) {
            appender.policyOptions.emplace_back(option, value);
            if (lowerASCII(option) == "filenamepattern") appender.policyLine = line;
        }
        if (parent.kind != Kind::kAppender) return; // a param of a layout, a filter or a policy
        if (lowerASCII(option) == "encoding") appender.namesEncoding = true;
        appender.settings.push_back({option, value, line});
    }

    static void XMLCALL end(void* data, XML_Char const*) { static_cast<XMLConfiguration*>(data)->mOpen.pop_back(); }

    // What an open element is, and the appender it is or stands in (an index of mAppenders, -1 for none).
    enum class Kind { kOther, kAppender, kLogger, kPolicy, kErrorHandler };
    struct Open {
        int appender = -1;
        Kind kind = Kind::kOther;
    };

    std::string const& mBytes;
    XML_Parser mParser = nullptr;
    log4cxx::helpers::Properties mNoProperties; // log4cxx substitutes an XML file's values from the environment
    std::vector<Appender> mAppenders;
    std::vector<std::string> mLoggerRefs; // the names the appender-refs of the root and the loggers give
    std::vector<Open> mOpen;
};

// Calls `visit` once for every appender of every logger, the root included, and for every appender that one of
// them holds (an asynchronous appender's), in the order found.
void forEachAppender(std::function<void(log4cxx::AppenderPtr const&)> const& visit)
{
    auto const repository = log4cxx::LogManager::getLoggerRepository();
    log4cxx::LoggerList loggers = repository->getCurrentLoggers();
    loggers.push_back(repository->getRootLogger());
    std::deque<log4cxx::AppenderPtr> pending;
    for (auto const& logger : loggers)
        for (auto const& appender : logger->getAllAppenders()) pending.push_back(appender);
    std::set<log4cxx::Appender const*> seen;
    while (!pending.empty()) {
        log4cxx::AppenderPtr const appender = pending.front();
        pending.pop_front();
        if (!appender || !seen.insert(appender.get()).second) continue;
        visit(appender);
        if (auto const holder = std::dynamic_pointer_cast<log4cxx::spi::AppenderAttachable>(appender))
            for (auto const& held : holder->getAllAppenders()) pending.push_back(held);
    }
}

// What log4cxx made and would not survive, looked at after it made it, whatever the configuration said: an
// appender that needs a layout and has none (a syslog appender dereferences it on its first message).
std::string findAppenderThatWouldCrash()
{
    std::string reason;
    forEachAppender([&](log4cxx::AppenderPtr const& appender) {
        if (reason.empty() && appender->requiresLayout() && !appender->getLayout())
            reason = "the appender " + appender->getName() + " has no layout";
    });
    return reason;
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
    // Opened again without blocking and checked on the descriptor: it may have been replaced meanwhile. A file
    // that cannot be opened says why (one that may not be read: "Permission denied").
    errno = 0;
    switch (Posix::readRegularFile(posixPath, bytes)) {
    case Posix::FileResult::kDone: break;
    case Posix::FileResult::kCannotOpen: return errno != 0 ? std::strerror(errno) : "not a regular file";
    case Posix::FileResult::kFailed: return "cannot be read";
    }
    if (bytes.size() > Logging::kMaxConfigurationSize) return tooLarge;
    return {};
}

// An XML configuration in UTF-16 (told as the XML parser tells it: by a byte-order mark, else by a "<" in its
// first two bytes) as the same document in UTF-8, its declaration saying so: the appenders are readied in UTF-8
// text, and log4cxx reads what the file says. Every line break stays where it was, so a refusal names the line of
// the original. Any other document comes back as it is, and so does one that the parser would refuse as UTF-16
// (bytes that are no UTF-16 text, a declaration naming another encoding or the other byte order): the parser then
// refuses it, naming the line.
std::string asUTF8Document(std::string const& bytes)
{
    if (bytes.size() < 2) return bytes;
    auto const byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    bool const bigEndian = byte(0) == 0xFE || byte(0) == 0x00;
    std::size_t start = 0;
    if ((byte(0) == 0xFE && byte(1) == 0xFF) || (byte(0) == 0xFF && byte(1) == 0xFE))
        start = 2;
    else if (!(byte(0) == 0x00 && byte(1) == '<') && !(byte(0) == '<' && byte(1) == 0x00))
        return bytes;
    if ((bytes.size() - start) % 2 != 0) return bytes;
    std::wstring units;
    for (std::size_t i = start; i < bytes.size(); i += 2)
        units += static_cast<wchar_t>(bigEndian ? byte(i) << 8 | byte(i + 1) : byte(i + 1) << 8 | byte(i));
    std::string text;
    try {
        text = UTFSupport::UTF16ToUTF8(units);
    } catch (Exceptions::BaseException const&) {
        return bytes;
    }
    // The encoding that the declaration ("<?xml version=... encoding=...?>") names, if any, must be this one.
    std::size_t const declarationEnd = text.find("?>");
    if (!text.starts_with("<?xml") || declarationEnd == std::string::npos ||
        std::string(" \t\r\n").find(text[5]) == std::string::npos)
        return text;
    std::size_t const name = text.find("encoding", 5);
    if (name >= declarationEnd) return text;
    std::size_t const equals = text.find_first_not_of(" \t\r\n", name + 8);
    if (equals >= declarationEnd || text[equals] != '=') return bytes;
    std::size_t const quote = text.find_first_not_of(" \t\r\n", equals + 1);
    if (quote >= declarationEnd || (text[quote] != '"' && text[quote] != '\'')) return bytes;
    std::size_t const valueEnd = text.find(text[quote], quote + 1);
    if (valueEnd >= declarationEnd) return bytes;
    std::string const encoding = lowerASCII(text.substr(quote + 1, valueEnd - quote - 1));
    if (encoding != "utf-16" && encoding != (bigEndian ? "utf-16be" : "utf-16le")) return bytes;
    return text.replace(quote + 1, valueEnd - quote - 1, "UTF-8");
}

// Hands an XML configuration to log4cxx, whose XML reader takes only a file name: the bytes, readied, go
// through an anonymous file in memory, so that log4cxx reads exactly them and never waits on the named file.
std::string applyXML(std::string const& original, HeldFifos& held)
{
    std::string const document = asUTF8Document(original);
    std::string bytes;
    if (std::string const wrong = XMLConfiguration(document).prepare(bytes, held); !wrong.empty()) return wrong;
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

std::string applyProperties(std::string const& bytes, HeldFifos& held)
{
    log4cxx::helpers::Properties properties;
    std::map<std::string, std::size_t> lines;
    if (std::string const wrong = parseProperties(bytes, properties, lines); !wrong.empty()) return wrong;
    if (std::string const wrong = prepareProperties(properties, lines, held); !wrong.empty()) return wrong;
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
    HeldFifos held; // until log4cxx has opened its files
    std::string bytes;
    std::string reason = readConfiguration(posixPath, bytes);
    // As log4cxx's own look-up takes it: ".xml" in any case.
    if (reason.empty())
        reason = lowerASCII(posixPath).ends_with(".xml") ? applyXML(bytes, held) : applyProperties(bytes, held);
    if (reason.empty()) reason = findAppenderThatWouldCrash();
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
// log4j.configuration) names, else the first of its default names in the working folder that leads to something
// (a link that leads nowhere is passed over, as log4cxx passes it over). Reloading the file on a timer
// (LOG4CXX_CONFIGURATION_WATCH_SECONDS) is not offered.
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
            if (::stat(name, &status) == 0) {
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
    forEachAppender([](log4cxx::AppenderPtr const& appender) {
        if (auto const console = std::dynamic_pointer_cast<log4cxx::ConsoleAppender>(appender)) {
            if (console->getEncoding().empty()) console->setEncoding(LOG4CXX_STR("UTF-8"));
            writeConsoleInItsEncoding(*console);
        }
    });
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
    if (sConfigured.exchange(false)) closeEveryAppender();
}

void shutDown() noexcept
{
    sConfigured = false;
    try {
        closeEveryAppender();
    } catch (std::exception const& error) {
        tellOnStandardError(std::string("Logging could not be shut down: ") + error.what());
    } catch (...) {
        tellOnStandardError("Logging could not be shut down");
    }
}

} // namespace Logging

log4cxx::LoggerPtr getLogger() { return Logging::getModuleLogger(kLocalizationContext); }

log4cxx::LoggerPtr getLogger(std::string const& subDomain)
{
    return Logging::getModuleLogger(kModuleLoggerNameForSubDomain + subDomain);
}

} // namespace Nimbrel::SystemCore
