// ctest runs every case in a process of its own: the configuration check runs once per process.
#include "SystemCore/Logging.h"

#include "SystemCore/tests/Support/TestSupport.h"

#include <log4cxx/appenderskeleton.h>
#include <log4cxx/basicconfigurator.h>
#include <log4cxx/level.h>
#include <log4cxx/logmanager.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

using Nimbrel::SystemCore::getLogger;
namespace Logging = Nimbrel::SystemCore::Logging;
using Nimbrel::Testing::ScopedEnvironment;
using Nimbrel::Testing::TemporaryFolder;

namespace {

// Runs the test from an empty folder so that no default configuration file is picked up.
class LoggingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mOldFolder = std::filesystem::current_path();
        std::filesystem::current_path(mFolder.path());
    }
    void TearDown() override { std::filesystem::current_path(mOldFolder); }

    TemporaryFolder mFolder;
    std::filesystem::path mOldFolder;
};

log4cxx::LevelPtr comLevel() { return log4cxx::Logger::getLogger("com")->getLevel(); }

// Sends what the process writes to a standard stream (1 or 2) to `file` for the life of the object.
class ScopedStreamToFile {
public:
    ScopedStreamToFile(int stream, std::filesystem::path const& file) : mStream(stream), mSaved(::dup(stream))
    {
        std::fflush(nullptr);
        int const target = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(target, mStream);
        ::close(target);
    }
    ~ScopedStreamToFile()
    {
        std::fflush(nullptr);
        ::dup2(mSaved, mStream);
        ::close(mSaved);
    }
    ScopedStreamToFile(ScopedStreamToFile const&) = delete;
    ScopedStreamToFile& operator=(ScopedStreamToFile const&) = delete;

private:
    int mStream;
    int mSaved;
};

} // namespace

TEST_F(LoggingTest, UnconfiguredProgramSwitchesComOff)
{
    ScopedEnvironment noConfig("LOG4CXX_CONFIGURATION", (mFolder / "missing.properties").string());
    auto logger = getLogger();
    ASSERT_TRUE(comLevel() != nullptr);
    EXPECT_EQ(comLevel()->toInt(), log4cxx::Level::OFF_INT);
    EXPECT_FALSE(logger->isFatalEnabled());
    EXPECT_FALSE(getLogger("process")->isErrorEnabled());
}

TEST_F(LoggingTest, ExplicitConfigurationLeavesComAlone)
{
    log4cxx::BasicConfigurator::configure();
    auto logger = getLogger();
    EXPECT_TRUE(comLevel() == nullptr);
    EXPECT_TRUE(logger->isErrorEnabled());
}

TEST_F(LoggingTest, ConfigurationFileNamedByTheEnvironmentCounts)
{
    Nimbrel::Testing::writeFileBytes(mFolder / "log.properties",
                                     "log4j.rootLogger=WARN, A\n"
                                     "log4j.appender.A=org.apache.log4j.FileAppender\n"
                                     "log4j.appender.A.File=" + (mFolder / "out.log").string() + "\n"
                                     "log4j.appender.A.layout=org.apache.log4j.SimpleLayout\n");
    ScopedEnvironment config("LOG4CXX_CONFIGURATION", (mFolder / "log.properties").string());
    auto logger = getLogger();
    EXPECT_TRUE(comLevel() == nullptr);
    LOG4CXX_WARN(logger, "written");
    LOG4CXX_INFO(logger, "below the level");
    log4cxx::LogManager::shutdown();
    EXPECT_EQ(Nimbrel::Testing::readFileBytes(mFolder / "out.log"), "WARN - written\n");
}

TEST_F(LoggingTest, SubDomainLoggers)
{
    ScopedEnvironment noConfig("LOG4CXX_CONFIGURATION", (mFolder / "missing.properties").string());
    EXPECT_EQ(getLogger()->getName(), "com.nimbrel.systemcore");
    EXPECT_EQ(getLogger("subprocess")->getName(), "com.nimbrel.systemcore.subprocess");
    EXPECT_EQ(getLogger("")->getName(), "com.nimbrel.systemcore.");
    EXPECT_EQ(getLogger("subprocess"), getLogger("subprocess"));
    // Names are UTF-8 whatever the locale: two names outside ASCII are two loggers.
    EXPECT_EQ(getLogger("\xC3\xBC" "ber")->getName(), "com.nimbrel.systemcore.\xC3\xBC" "ber");
    EXPECT_NE(getLogger("\xC3\xBC" "ber"), getLogger("\xC3\xA4" "ber"));
}

// The test program never calls setlocale, so it runs in the C locale, where log4cxx's own conversions make "?"
// of every character outside ASCII.
TEST_F(LoggingTest, MessagesReachFilesAndConsolesAsUTF8WithEachIllegalSequenceAsAQuestionMark)
{
    std::string const appender = "log4j.appender.";
    Nimbrel::Testing::writeFileBytes(
        mFolder / "log.properties",
        "log4j.rootLogger=INFO, file, out, err\n" + appender + "file=org.apache.log4j.FileAppender\n" + appender +
            "file.File=" + (mFolder / "out.log").string() + "\n" + appender +
            "file.layout=org.apache.log4j.PatternLayout\n" + appender + "file.layout.ConversionPattern=%m|%n\n" +
            appender + "out=org.apache.log4j.ConsoleAppender\n" + appender +
            "out.layout=org.apache.log4j.PatternLayout\n" + appender + "out.layout.ConversionPattern=%m|%n\n" +
            appender + "err=org.apache.log4j.ConsoleAppender\n" + appender + "err.Target=System.err\n" + appender +
            "err.Encoding=UTF-8\n" + appender + "err.layout=org.apache.log4j.PatternLayout\n" + appender +
            "err.layout.ConversionPattern=%m|%n\n");
    ScopedEnvironment config("LOG4CXX_CONFIGURATION", (mFolder / "log.properties").string());
    struct Row {
        std::string message;
        std::string logged;
    };
    std::string const same; // logged as it is
    Row const rows[] = {
        {"Cut\xEF\xBF\xBF", same},                  // U+FFFF at the end
        {"\xEF\xBF\xBF" "x", same},                   // U+FFFF before a byte
        {"\xE0\xA0\x80", same},                       // U+0800
        {"Lack \xE2\x9C\x93", same},                  // U+2713
        {"\xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF", same}, // four bytes: U+1F600, U+10FFFF
        {std::string("a\0b", 3), "a\\x00b"},          // NUL, escaped: it never cuts a line
        {"Die\n0 [0x7f00] ERROR forged", "Die\\n0 [0x7f00] ERROR forged"}, // a line break makes no line
        {"a\rb\x1B[31m\x7F", "a\\rb\\x1B[31m\\x7F"},  // CR, ESC and DEL never reach a terminal
        {"csi \xC2\x9B" "31m", "csi \\u009B31m"},      // nor a C1 control character
        {"tab\tstays", same},                          // a tab stays
        {"a\xED\xA0\x80" "b", "a???b"},               // a surrogate's bytes
        {"a\x80" "b", "a?b"},                         // a lone continuation byte
        {"\xF4\x90\x80\x80", "????"},                 // above U+10FFFF
        {"\xC0\xAF\xFF", "???"},                       // overlong, and a byte never in UTF-8
        {"ab\xE2\x82", "ab?"},                         // cut off by the end
    };
    std::string expected;
    {
        ScopedStreamToFile const out(STDOUT_FILENO, mFolder / "stdout");
        ScopedStreamToFile const err(STDERR_FILENO, mFolder / "stderr");
        auto const logger = getLogger();
        for (Row const& row : rows) {
            NIMBREL_LOG_INFO(logger, row.message);
            expected += (row.logged.empty() ? row.message : row.logged) + "|\n";
        }
    }
    log4cxx::LogManager::shutdown();
    EXPECT_EQ(Nimbrel::Testing::readFileBytes(mFolder / "out.log"), expected);
    EXPECT_EQ(Nimbrel::Testing::readFileBytes(mFolder / "stdout"), expected);
    EXPECT_EQ(Nimbrel::Testing::readFileBytes(mFolder / "stderr"), expected);
}

namespace {

std::string const kAppender = "log4j.appender.";

// A console appender on the root logger writing "%m|" lines to standard output.
std::string consoleOnRoot(std::string const& level = "INFO")
{
    return "log4j.rootLogger=" + level + ", out\n" + kAppender + "out=org.apache.log4j.ConsoleAppender\n" + kAppender +
           "out.layout=org.apache.log4j.PatternLayout\n" + kAppender + "out.layout.ConversionPattern=%m|%n\n";
}

} // namespace

// Logging is diagnostics: a configuration that cannot be used is told once, naming the file and the reason, and
// logging goes on with the basic set-up (here the console) instead of stopping the program.
TEST_F(LoggingTest, AConfigurationThatCannotBeUsedIsToldOnceAndTheBasicSetUpTakesOver)
{
    std::filesystem::path const out = mFolder / "out.log";
    std::string const fileAppender = "log4j.rootLogger=INFO, F\n" + kAppender + "F=org.apache.log4j.FileAppender\n" +
                                     kAppender + "F.File=" + out.string() + "\n" + kAppender +
                                     "F.layout=org.apache.log4j.SimpleLayout\n";
    struct Row {
        std::string name;
        std::string content; // written to the file unless it is a FIFO, a folder or missing
        std::string reason;
    };
    Row const rows[] = {
        {"bogus-encoding.properties", fileAppender + kAppender + "F.Encoding=bogus\n", "log4cxx refused it: bogus"},
        {"syslog.properties",
         "log4j.rootLogger=INFO, S\n" + kAppender + "S=org.apache.log4j.net.SyslogAppender\n" + kAppender +
             "S.SyslogHost=localhost\n",
         "the syslog appender S has no layout"},
        {"escape.properties", "# comment\n" + kAppender + "F.File=Pr\\u00f\n",
         "line 2: a \\u escape without four hexadecimal digits"},
        // The file's name cut short at the NUL would be out.log, which must stay unwritten.
        {"nul-escape.properties", "log4j.rootLogger=INFO, F\n" + kAppender + "F=org.apache.log4j.FileAppender\n" +
                                      kAppender + "F.File=" + out.string() + "\\u0000.txt\n" + kAppender +
                                      "F.layout=org.apache.log4j.SimpleLayout\n",
         "line 3: a NUL character, where log4cxx would cut the text short"},
        {"nul-byte.properties", fileAppender + kAppender + "F.Threshold=INFO" + std::string(1, '\0') + "x\n",
         "line 5: a NUL character, where log4cxx would cut the text short"},
        {"large.properties", consoleOnRoot() + "#" + std::string(Logging::kMaxConfigurationSize, 'x') + "\n",
         "larger than 1048576 bytes"},
        {"fifo.properties", "", "not a regular file"},
        {"folder.properties", "", "not a regular file"},
        {"missing.properties", "", "No such file or directory"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        std::filesystem::path const file = mFolder / row.name;
        if (row.name == "fifo.properties")
            ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        else if (row.name == "folder.properties")
            std::filesystem::create_directory(file);
        else if (row.name != "missing.properties")
            Nimbrel::Testing::writeFileBytes(file, row.content);
        bool applied = true;
        {
            ScopedStreamToFile const outStream(STDOUT_FILENO, mFolder / "stdout");
            ScopedStreamToFile const errStream(STDERR_FILENO, mFolder / "stderr");
            Logging::configureBasic();
            applied = Logging::configureFromFile(file.string(), Logging::BasicSetUp::kConsole);
            NIMBREL_LOG_WARN(getLogger(), "after it");
        }
        EXPECT_FALSE(applied);
        EXPECT_EQ(Nimbrel::Testing::readFileBytes(mFolder / "stderr"),
                  "Log configuration " + file.string() + " not used: " + row.reason + "; logging to the console\n");
        // The basic console appender alone writes the message after it: once, and nothing reached the file.
        std::string const written = Nimbrel::Testing::readFileBytes(mFolder / "stdout");
        EXPECT_EQ(written.find(" - after it\n"), written.rfind(" - after it\n")) << written;
        EXPECT_NE(written.find("WARN com.nimbrel.systemcore null - after it\n"), std::string::npos) << written;
        EXPECT_FALSE(std::filesystem::exists(out) && !Nimbrel::Testing::readFileBytes(out).empty());
        Logging::releaseConfiguration();
    }
}

// log4cxx reads properties as ISO-8859-1 and ignores \u escapes; the system's files are UTF-8.
TEST_F(LoggingTest, NamesAndPatternsOfAPropertiesFileAreTakenAsWrittenInUTF8WithTheirEscapes)
{
    std::string const umlaut = "Pr\xC3\xBC" "fung";
    std::filesystem::path const written = mFolder / (umlaut + ".log");
    std::filesystem::path const escaped = mFolder / (umlaut + " 2.log");
    std::string const config =
        "\xEF\xBB\xBFlog4j.rootLogger=INFO, A, B\n" + kAppender + "A=org.apache.log4j.FileAppender\n" + kAppender +
        "A.File=" + written.string() + "\n" + kAppender + "A.layout=org.apache.log4j.PatternLayout\n" + kAppender +
        "A.layout.ConversionPattern=\xE2\x86\x92 %m%n\n" + kAppender + "B=org.apache.log4j.FileAppender\n" + kAppender +
        // Escapes, a surrogate pair among them, and a value going on on the next line.
        "B.File=" + mFolder.path().string() + "/Pr\\u00fcfung \\\n    2.log\n" + kAppender +
        "B.layout=org.apache.log4j.PatternLayout\n" + kAppender + "B.layout.ConversionPattern : \\u2192\\ud83d\\ude00 %m%n\n";
    Nimbrel::Testing::writeFileBytes(mFolder / "utf8.properties", config);
    ASSERT_TRUE(Logging::configureFromFile((mFolder / "utf8.properties").string(), Logging::BasicSetUp::kSilent));
    NIMBREL_LOG_WARN(getLogger(), "caf\xC3\xA9");
    Logging::releaseConfiguration();
    EXPECT_EQ(Nimbrel::Testing::readFileBytes(written), "\xE2\x86\x92 caf\xC3\xA9\n");
    EXPECT_EQ(Nimbrel::Testing::readFileBytes(escaped), "\xE2\x86\x92\xF0\x9F\x98\x80 caf\xC3\xA9\n");
}

// A name ending in ".xml" is an XML configuration, read as UTF-8 as well; one that log4cxx cannot read is told.
TEST_F(LoggingTest, AnXMLConfigurationIsReadAsUTF8AndOneThatCannotBeReadIsTold)
{
    std::filesystem::path const written = mFolder / "Pr\xC3\xBC" "fung.log";
    Nimbrel::Testing::writeFileBytes(
        mFolder / "log.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
        "<log4j:configuration xmlns:log4j=\"http://jakarta.apache.org/log4j/\">\n"
        "  <appender name=\"A\" class=\"org.apache.log4j.FileAppender\">\n"
        "    <param name=\"File\" value=\"" + written.string() + "\"/>\n"
        "    <layout class=\"org.apache.log4j.PatternLayout\">\n"
        "      <param name=\"ConversionPattern\" value=\"\xE2\x86\x92 %m%n\"/>\n"
        "    </layout>\n"
        "  </appender>\n"
        "  <root><priority value=\"info\"/><appender-ref ref=\"A\"/></root>\n"
        "</log4j:configuration>\n");
    ASSERT_TRUE(Logging::configureFromFile((mFolder / "log.xml").string(), Logging::BasicSetUp::kSilent));
    NIMBREL_LOG_WARN(getLogger(), "caf\xC3\xA9");
    Logging::releaseConfiguration();
    EXPECT_EQ(Nimbrel::Testing::readFileBytes(written), "\xE2\x86\x92 caf\xC3\xA9\n");

    Nimbrel::Testing::writeFileBytes(mFolder / "broken.xml", "<log4j:configuration");
    bool applied = true;
    {
        ScopedStreamToFile const errStream(STDERR_FILENO, mFolder / "stderr");
        applied = Logging::configureFromFile((mFolder / "broken.xml").string(), Logging::BasicSetUp::kSilent);
    }
    EXPECT_FALSE(applied);
    std::string const told = "Log configuration " + (mFolder / "broken.xml").string() +
                             " not used: log4cxx could not read it; logging is off\n";
    std::string const errors = Nimbrel::Testing::readFileBytes(mFolder / "stderr");
    EXPECT_EQ(errors.size() >= told.size() ? errors.substr(errors.size() - told.size()) : errors, told);
    EXPECT_EQ(comLevel(), log4cxx::Level::getOff());
}

// The default set-up reads the file that LOG4CXX_CONFIGURATION names, else a default name in the working folder:
// a FIFO there is refused at once. A child process runs each case under an alarm, so a hang fails the case.
TEST_F(LoggingTest, AFifoAsTheDefaultConfigurationIsRefusedWithoutWaitingOnIt)
{
    for (bool const named : {true, false}) {
        SCOPED_TRACE(named ? "named by LOG4CXX_CONFIGURATION" : "log4cxx.properties in the working folder");
        Nimbrel::Testing::TemporaryFolder folder;
        std::filesystem::path const fifo = folder / (named ? "pipe" : "log4cxx.properties");
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        std::filesystem::path const errors = mFolder / "stderr";
        pid_t const child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::alarm(60);
            if (named)
                ::setenv("LOG4CXX_CONFIGURATION", fifo.c_str(), 1);
            else
                ::unsetenv("LOG4CXX_CONFIGURATION");
            ::unsetenv("log4j.configuration");
            std::filesystem::current_path(folder.path());
            int const target = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(target, STDERR_FILENO);
            bool const silent = !getLogger()->isFatalEnabled() && comLevel() == log4cxx::Level::getOff();
            std::fflush(nullptr);
            ::_exit(silent ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the system's loggers were not switched off";
        EXPECT_EQ(Nimbrel::Testing::readFileBytes(errors),
                  "Log configuration " + (named ? fifo.string() : std::string("log4cxx.properties")) +
                      " not used: not a regular file; logging is off\n");
    }
}

// log4cxx's object macros open a namespace "log4cxx" where they stand: kept in a namespace of their own.
namespace failing {

using namespace ::log4cxx; // the object macros of log4cxx name its namespaces unqualified

// An appender whose every write fails.
class FailingAppender : public log4cxx::AppenderSkeleton {
public:
    DECLARE_LOG4CXX_OBJECT(FailingAppender)
    BEGIN_LOG4CXX_CAST_MAP()
    LOG4CXX_CAST_ENTRY(FailingAppender)
    LOG4CXX_CAST_ENTRY_CHAIN(AppenderSkeleton)
    END_LOG4CXX_CAST_MAP()

    void append(log4cxx::spi::LoggingEventPtr const&, log4cxx::helpers::Pool&) override
    {
        throw std::runtime_error("disk full");
    }
    void close() override {}
    bool requiresLayout() const override { return false; }
};

IMPLEMENT_LOG4CXX_OBJECT(FailingAppender)

} // namespace failing

TEST_F(LoggingTest, AnAppenderThatFailsWhileWritingIsToldOnceAndLoggingGoesOn)
{
    Logging::configureBasic();
    auto const logger = getLogger("failing");
    logger->addAppender(std::make_shared<failing::FailingAppender>());
    {
        ScopedStreamToFile const errStream(STDERR_FILENO, mFolder / "stderr");
        EXPECT_NO_THROW(NIMBREL_LOG_ERROR(logger, "first"));
        EXPECT_NO_THROW(NIMBREL_LOG_ERROR(logger, "second"));
    }
    EXPECT_EQ(Nimbrel::Testing::readFileBytes(mFolder / "stderr"), "A log message could not be written: disk full\n");
    logger->removeAllAppenders();
}

// What a deliverable that is unloaded hands back: after it, no appender of its configuration is left in log4cxx,
// the system's loggers are off and log4cxx never goes looking for a configuration of its own.
TEST_F(LoggingTest, ReleasingTheConfigurationTakesBackEveryAppender)
{
    Nimbrel::Testing::writeFileBytes(mFolder / "console.properties",
                                     consoleOnRoot("DEBUG") + "log4j.logger.com.nimbrel.systemcore.sub=INFO, out\n");
    Nimbrel::Testing::writeFileBytes(mFolder / "default.properties",
                                     "log4j.rootLogger=INFO, F\n" + kAppender + "F=org.apache.log4j.FileAppender\n" +
                                         kAppender + "F.File=" + (mFolder / "default.log").string() + "\n" +
                                         kAppender + "F.layout=org.apache.log4j.SimpleLayout\n");
    ScopedEnvironment config("LOG4CXX_CONFIGURATION", (mFolder / "default.properties").string());
    {
        ScopedStreamToFile const outStream(STDOUT_FILENO, mFolder / "stdout");
        ASSERT_TRUE(Logging::configureFromFile((mFolder / "console.properties").string(), Logging::BasicSetUp::kSilent));
        NIMBREL_LOG_INFO(getLogger(), "before");
        Logging::releaseConfiguration();
        NIMBREL_LOG_FATAL(getLogger("other"), "after");
    }
    auto const repository = log4cxx::LogManager::getLoggerRepository();
    EXPECT_TRUE(repository->getRootLogger()->getAllAppenders().empty());
    for (auto const& logger : repository->getCurrentLoggers())
        EXPECT_TRUE(logger->getAllAppenders().empty()) << logger->getName();
    EXPECT_TRUE(repository->isConfigured());
    EXPECT_EQ(comLevel(), log4cxx::Level::getOff());
    EXPECT_EQ(Nimbrel::Testing::readFileBytes(mFolder / "stdout"), "before|\n");
    EXPECT_FALSE(std::filesystem::exists(mFolder / "default.log"));
}
