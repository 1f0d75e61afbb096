#include "SystemCore/Logging.h"

#include "SystemCore/tests/Support/FreshProcess.h"
#include "SystemCore/tests/Support/TestSupport.h"

#include <log4cxx/appenderskeleton.h>
#include <log4cxx/basicconfigurator.h>
#include <log4cxx/level.h>
#include <log4cxx/logmanager.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

using Nimbrel::SystemCore::getLogger;
namespace Logging = Nimbrel::SystemCore::Logging;
using Nimbrel::Testing::backslashesDoubled;
using Nimbrel::Testing::inAFreshProcess;
using Nimbrel::Testing::inFileNamePattern;
using Nimbrel::Testing::inPropertiesValue;
using Nimbrel::Testing::inXMLAttribute;
using Nimbrel::Testing::ScopedEnvironment;
using Nimbrel::Testing::TemporaryFolder;

namespace {

// Every case starts with log4cxx as a program finds it, nothing configured and every logger at its default, and
// leaves it so whatever it configured, however it ended; it runs from an empty folder so that no default
// configuration file is picked up. What a process does only once, its configuration check and its report of a
// failing appender, a case sees in a fresh process (inAFreshProcess).
class LoggingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        forgetConfiguration();
        mOldFolder = std::filesystem::current_path();
        std::filesystem::current_path(mFolder.path());
        // Every case names files of its folder in a configuration.
        NIMBREL_REQUIRE_LOG4CXX_CAN_NAME(mFolder.path().string());
    }
    void TearDown() override
    {
        forgetConfiguration();
        std::filesystem::current_path(mOldFolder);
    }

    // Takes back what this module configured, then resets log4cxx to unconfigured: no appender, every level
    // unset but the root's.
    static void forgetConfiguration()
    {
        Logging::releaseConfiguration();
        log4cxx::LogManager::getLoggerRepository()->resetConfiguration();
    }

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
    if (!inAFreshProcess()) return;
    ScopedEnvironment noConfig("LOG4CXX_CONFIGURATION", (mFolder / "missing.properties").string());
    auto logger = getLogger();
    ASSERT_TRUE(comLevel() != nullptr);
    EXPECT_EQ(comLevel()->toInt(), log4cxx::Level::OFF_INT);
    EXPECT_FALSE(logger->isFatalEnabled());
    EXPECT_FALSE(getLogger("process")->isErrorEnabled());
}

TEST_F(LoggingTest, ExplicitConfigurationLeavesComAlone)
{
    if (!inAFreshProcess()) return;
    log4cxx::BasicConfigurator::configure();
    auto logger = getLogger();
    EXPECT_TRUE(comLevel() == nullptr);
    EXPECT_TRUE(logger->isErrorEnabled());
}

TEST_F(LoggingTest, ConfigurationFileNamedByTheEnvironmentCounts)
{
    if (!inAFreshProcess()) return;
    Nimbrel::Testing::writeFileBytes(mFolder / "log.properties",
                                     "log4j.rootLogger=WARN, A\n"
                                     "log4j.appender.A=org.apache.log4j.FileAppender\n"
                                     "log4j.appender.A.File=" + inPropertiesValue((mFolder / "out.log").string()) + "\n"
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
    if (!inAFreshProcess()) return;
    std::string const appender = "log4j.appender.";
    Nimbrel::Testing::writeFileBytes(
        mFolder / "log.properties",
        "log4j.rootLogger=INFO, file, out, err\n" + appender + "file=org.apache.log4j.FileAppender\n" + appender +
            "file.File=" + inPropertiesValue((mFolder / "out.log").string()) + "\n" + appender +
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

// An XML configuration whose root logger writes to the appender `name`, defined by `appender` ("%s" stands for
// the name).
std::string xmlOnRoot(std::string const& appenders, std::string const& name)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
           "<log4j:configuration xmlns:log4j=\"http://jakarta.apache.org/log4j/\">\n" +
           appenders + "  <root><priority value=\"info\"/><appender-ref ref=\"" + name +
           "\"/></root>\n</log4j:configuration>\n";
}

namespace {

// Configures logging from `file` in `folder` over the basic set-up (the console), as the user "nobody" when
// `asNobody`, and expects the configuration refused for `reason`: told once, on the last line of standard error,
// and what is logged after it written by the basic set-up alone.
void expectToldOnceAndTheBasicSetUpTakesOver(TemporaryFolder const& folder, std::filesystem::path const& file,
                                             std::string const& reason, bool asNobody)
{
    std::filesystem::path const out = folder / "out.log";
    bool applied = true;
    {
        ScopedStreamToFile const outStream(STDOUT_FILENO, folder / "stdout");
        ScopedStreamToFile const errStream(STDERR_FILENO, folder / "stderr");
        auto const configure = [&] {
            Logging::configureBasic();
            applied = Logging::configureFromFile(file.string(), Logging::BasicSetUp::kConsole);
            NIMBREL_LOG_WARN(getLogger(), "after it");
        };
        if (asNobody) {
            pid_t const child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                gid_t const nobody = 65534;
                if (::setgroups(1, &nobody) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) ::_exit(2);
                configure();
                std::fflush(nullptr);
                ::_exit(applied ? 1 : 0);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 2) << "could not become the user nobody";
            applied = WEXITSTATUS(status) != 0;
        } else {
            configure();
        }
    }
    EXPECT_FALSE(applied);
    std::string const told =
        "Log configuration " + file.string() + " not used: " + reason + "; logging to the console\n";
    std::string const errors = Nimbrel::Testing::readFileBytes(folder / "stderr");
    EXPECT_TRUE(errors.ends_with(told)) << errors;
    EXPECT_EQ(errors.find("not used: "), errors.rfind("not used: ")) << errors;
    // The basic console appender alone writes the message after it: once, and nothing reached the file.
    std::string const written = Nimbrel::Testing::readFileBytes(folder / "stdout");
    EXPECT_EQ(written.find(" - after it\n"), written.rfind(" - after it\n")) << written;
    EXPECT_NE(written.find("WARN com.nimbrel.systemcore null - after it\n"), std::string::npos) << written;
    EXPECT_FALSE(std::filesystem::exists(out) && !Nimbrel::Testing::readFileBytes(out).empty());
    Logging::releaseConfiguration();
}

} // namespace

// Logging is diagnostics: a configuration that cannot be used, or that log4cxx would hang or crash on, is told
// once, naming the file and the reason, on the last line of standard error (log4cxx may have said what it found
// before), and logging goes on with the basic set-up (here the console) instead of stopping the program.
TEST_F(LoggingTest, AConfigurationThatCannotBeUsedIsToldOnceAndTheBasicSetUpTakesOver)
{
    std::filesystem::path const out = mFolder / "out.log";
    std::filesystem::path const pipe = mFolder / "pipe.log";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // log4cxx opens "fi\fo" for a File written "fi\\fo", and the file a rolling policy's pattern yields today.
    std::filesystem::path const backslashPipe = mFolder / "fi\\fo";
    ASSERT_EQ(::mkfifo(backslashPipe.c_str(), 0600), 0);
    std::filesystem::path const rollingPipe = mFolder / ("roll-" + Nimbrel::Testing::today() + ".log");
    ASSERT_EQ(::mkfifo(rollingPipe.c_str(), 0600), 0);
    std::filesystem::create_directory(mFolder / "logs");
    std::string const fileAppender = "log4j.rootLogger=INFO, F\n" + kAppender + "F=org.apache.log4j.FileAppender\n" +
                                     kAppender + "F.File=" + inPropertiesValue(out.string()) + "\n" + kAppender +
                                     "F.layout=org.apache.log4j.SimpleLayout\n";
    std::string const syslog = "org.apache.log4j.net.SyslogAppender";
    std::string const syslogOnRoot = "log4j.rootLogger=INFO, S\n" + kAppender + "S";
    std::string const pattern = kAppender + "F.layout=org.apache.log4j.PatternLayout\n" + kAppender +
                                "F.layout.ConversionPattern=";
    std::string const xmlFile = "  <appender name=\"F\" class=\"org.apache.log4j.FileAppender\">\n"
                                "    <param name=\"File\" value=\"";
    std::string const xmlLayout = "\"/>\n    <layout class=\"org.apache.log4j.PatternLayout\">\n"
                                  "      <param name=\"ConversionPattern\" value=\"";
    std::string const xmlEnd = "\"/>\n    </layout>\n  </appender>\n";
    // A file appender whose error handler names `backup` as its backup appender.
    auto const withBackup = [&](std::string const& backup) {
        return "  <appender name=\"F\" class=\"org.apache.log4j.FileAppender\">\n"
               "    <errorHandler class=\"org.apache.log4j.varia.FallbackErrorHandler\"><appender-ref ref=\"" +
               backup + "\"/></errorHandler>\n    <param name=\"File\" value=\"" + inXMLAttribute(out.string()) +
               "\"/>\n    <layout class=\"org.apache.log4j.SimpleLayout\"/>\n  </appender>\n";
    };
    std::string const rolled = "roll-" + Nimbrel::Testing::today() + ".log";
    ScopedEnvironment layoutClass("NIMBREL_TEST_CLASS", syslog);
    // UTF-16 without a byte-order mark, with an unpaired surrogate in the name of the appender on line 3.
    std::string const plain = xmlOnRoot(xmlFile + inXMLAttribute(out.string()) + xmlLayout + "%m%n" + xmlEnd, "F");
    std::string const loneSurrogate = Nimbrel::Testing::inUTF16(plain, false, false)
                                          .insert(2 * (plain.find("name=\"F\"") + 6), std::string("\x00\xD8", 2));
    struct Row {
        std::string name;
        std::string content; // written to the file unless it is a FIFO, a folder or missing
        std::string reason;
    };
    Row const rows[] = {
        {"bogus-encoding.properties", fileAppender + kAppender + "F.Encoding=bogus\n", "log4cxx refused it: bogus"},
        // Appenders that need a layout and have none, whatever way the configuration says so.
        {"syslog.properties", syslogOnRoot + "=" + syslog + "\n" + kAppender + "S.SyslogHost=localhost\n",
         "the appender S has no layout"},
        {"syslog-blank.properties", syslogOnRoot + "=" + syslog + "   \n", "the appender S has no layout"},
        {"syslog-layout-misspelled.properties",
         syslogOnRoot + "=" + syslog + "\n" + kAppender + "S.layout=org.apache.log4j.PatternLayuot\n",
         "the appender S has no layout"},
        {"syslog-layout-undefined.properties",
         syslogOnRoot + "=" + syslog + "\n" + kAppender + "S.layout=${NIMBREL_TEST_UNDEFINED}\n",
         "the appender S has no layout"},
        {"syslog-class-variable.properties", syslogOnRoot + "=${NIMBREL_TEST_CLASS}\n", "the appender S has no layout"},
        {"syslog-dotted.properties", "log4j.rootLogger=INFO, my.S\n" + kAppender + "my.S=" + syslog + "\n",
         "the appender my.S has no layout"},
        {"syslog.xml", xmlOnRoot("  <appender name=\"S\" class=\"" + syslog + "\"/>\n", "S"),
         "the appender S has no layout"},
        {"syslog-async.xml",
         xmlOnRoot("  <appender name=\"S\" class=\"" + syslog + "\"/>\n"
                   "  <appender name=\"A\" class=\"org.apache.log4j.AsyncAppender\"><appender-ref ref=\"S\"/>"
                   "</appender>\n",
                   "A"),
         "the appender S has no layout"},
        // A file appender aimed at something other than a regular file: log4cxx would wait on a FIFO for ever.
        {"fifo-target.properties", "log4j.rootLogger=INFO, F\n" + kAppender + "F=org.apache.log4j.FileAppender\n" +
                                       kAppender + "F.File=" + inPropertiesValue(pipe.string()) + "\n" + kAppender +
                                       "F.layout=org.apache.log4j.SimpleLayout\n",
         "line 3: the log file " + pipe.string() + " is a FIFO that no one reads"},
        {"fifo-target-variable.properties",
         "log4j.rootLogger=INFO, F\nfolder=" + inPropertiesValue(mFolder.path().string()) + "\n" + kAppender +
             "F=org.apache.log4j.RollingFileAppender\n" + kAppender + "F.file=${folder}/pipe.log\n" + kAppender +
             "F.layout=org.apache.log4j.SimpleLayout\n",
         "line 4: the log file " + pipe.string() + " is a FIFO that no one reads"},
        {"fifo-target.xml", xmlOnRoot(xmlFile + inXMLAttribute(pipe.string()) + xmlLayout + "%m%n" + xmlEnd, "F"),
         "line 4: the log file " + pipe.string() + " is a FIFO that no one reads"},
        {"fifo-target-backslashes.xml",
         xmlOnRoot(xmlFile + inXMLAttribute(backslashesDoubled((mFolder / "fi").string())) + "\\\\fo" + xmlLayout +
                       "%m%n" + xmlEnd,
                   "F"),
         "line 4: the log file " + backslashPipe.string() + " is a FIFO that no one reads"},
        {"fifo-target-rolling.xml",
         xmlOnRoot("  <appender name=\"F\" class=\"org.apache.log4j.rolling.RollingFileAppender\">\n"
                   "    <rollingPolicy class=\"org.apache.log4j.rolling.TimeBasedRollingPolicy\">\n"
                   "      <param name=\"FileNamePattern\" value=\"" +
                       inXMLAttribute(inFileNamePattern((mFolder / "roll-").string())) +
                       "%d{yyyy-MM-dd}.log\"/>\n"
                   "    </rollingPolicy>\n    <layout class=\"org.apache.log4j.SimpleLayout\"/>\n  </appender>\n",
                   "F"),
         "line 5: the log file " + rollingPipe.string() + " is a FIFO that no one reads"},
        // Without File or policy, a rolling appender opens the file its date pattern yields today (the test runs
        // in its folder).
        {"fifo-target-date.xml",
         xmlOnRoot("  <appender name=\"F\" class=\"org.apache.log4j.rolling.RollingFileAppender\">\n"
                   "    <param name=\"FileDatePattern\" value=\"&apos;roll-&apos;yyyy-MM-dd&apos;.log&apos;\"/>\n"
                   "    <layout class=\"org.apache.log4j.SimpleLayout\"/>\n  </appender>\n",
                   "F"),
         "line 4: the log file " + rolled + " is a FIFO that no one reads"},
        {"fifo-target-daily.properties",
         "log4j.rootLogger=INFO, F\n" + kAppender + "F=org.apache.log4j.DailyRollingFileAppender\n" + kAppender +
             "F.datePattern='roll-'yyyy-MM-dd'.log'\n" + kAppender + "F.layout=org.apache.log4j.SimpleLayout\n",
         "line 3: the log file " + rolled + " is a FIFO that no one reads"},
        // An appender that an error handler names as its backup is made with the appender that holds the handler.
        {"fifo-target-backup.xml",
         xmlOnRoot(withBackup("B") + "  <appender name=\"B\" class=\"org.apache.log4j.FileAppender\">\n"
                                     "    <param name=\"File\" value=\"" + inXMLAttribute(pipe.string()) + "\"/>\n"
                                     "    <layout class=\"org.apache.log4j.SimpleLayout\"/>\n  </appender>\n",
                   "F"),
         "line 9: the log file " + pipe.string() + " is a FIFO that no one reads"},
        {"folder-target.properties",
         "log4j.rootLogger=INFO, F\n" + kAppender + "F=org.apache.log4j.FileAppender\n" + kAppender + "F.File=" +
             inPropertiesValue((mFolder / "logs").string()) + "\n" + kAppender +
             "F.layout=org.apache.log4j.SimpleLayout\n",
         "line 3: the log file " + (mFolder / "logs").string() + " is a folder"},
        // A conversion pattern ending in a lone backslash, which log4cxx's conversion of it would read past.
        {"backslash.properties", fileAppender + pattern + "%m%n\\\\\n",
         "line 6: the value of log4j.appender.F.layout.ConversionPattern ends in a lone backslash"},
        {"backslash.xml", xmlOnRoot(xmlFile + inXMLAttribute(out.string()) + xmlLayout + "%m%n\\" + xmlEnd, "F"),
         "line 6: the param ConversionPattern of appender F ends in a lone backslash"},
        {"broken.xml", "<log4j:configuration>\n  <appender name=\"F\">\n", "line 3: no element found"},
        // UTF-16 is read as UTF-8, each refusal naming its line of the original; one that the XML parser would
        // refuse as UTF-16 is refused as it is.
        {"fifo-target-utf16.xml",
         Nimbrel::Testing::inUTF16(
             xmlOnRoot(xmlFile + inXMLAttribute(pipe.string()) + xmlLayout + "%m%n" + xmlEnd, "F"), true, true),
         "line 4: the log file " + pipe.string() + " is a FIFO that no one reads"},
        {"other-declaration-utf16.xml",
         Nimbrel::Testing::inUTF16(plain, false, true, "ISO-8859-1"),
         "line 1: encoding specified in XML declaration is incorrect"},
        {"other-byte-order-utf16.xml",
         Nimbrel::Testing::inUTF16(plain, false, true, "UTF-16BE"),
         "line 1: encoding specified in XML declaration is incorrect"},
        {"lone-surrogate-utf16.xml", loneSurrogate, "line 3: not well-formed (invalid token)"},
        // log4cxx would make appenders that hold each other without end.
        {"cycle.xml",
         xmlOnRoot("  <appender name=\"A\" class=\"org.apache.log4j.AsyncAppender\"><appender-ref ref=\"B\"/>"
                   "</appender>\n  <appender name=\"B\" class=\"org.apache.log4j.AsyncAppender\">"
                   "<appender-ref ref=\"A\"/></appender>\n",
                   "A"),
         "line 3: the appender A holds itself"},
        {"backup-itself.xml", xmlOnRoot(withBackup("F"), "F"), "line 3: the appender F holds itself"},
        {"escape.properties", "# comment\n" + kAppender + "F.File=Pr\\u00f\n",
         "line 2: a \\u escape without four hexadecimal digits"},
        // The file's name cut short at the NUL would be out.log, which must stay unwritten.
        {"nul-escape.properties", "log4j.rootLogger=INFO, F\n" + kAppender + "F=org.apache.log4j.FileAppender\n" +
                                      kAppender + "F.File=" + inPropertiesValue(out.string()) + "\\u0000.txt\n" +
                                      kAppender +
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
    // A guard that let log4cxx wait on a FIFO would stall the program: the alarm ends it instead.
    ::alarm(240);
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        std::filesystem::path const file = mFolder / row.name;
        if (row.name == "fifo.properties")
            ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        else if (row.name == "folder.properties")
            std::filesystem::create_directory(file);
        else if (row.name != "missing.properties")
            Nimbrel::Testing::writeFileBytes(file, row.content);
        expectToldOnceAndTheBasicSetUpTakesOver(mFolder, file, row.reason, false);
    }
    ::alarm(0);
}

// A configuration its user may not read. The superuser reads every file, so then it is read by the user "nobody",
// who must reach its folder for the file's own mode to be what refuses it.
TEST_F(LoggingTest, AConfigurationItsUserMayNotReadIsToldOnceAndTheBasicSetUpTakesOver)
{
    std::filesystem::path const folder =
        Nimbrel::Testing::folderForOthers(mFolder, "configuration", std::filesystem::perms(0755));
    bool const asNobody = ::geteuid() == 0;
    if (asNobody) {
        gid_t const nobody = 65534;
        NIMBREL_REQUIRE_USER_REACHES(nobody, nobody, {nobody}, {{folder, X_OK}});
    }
    std::filesystem::path const file = folder / "unreadable.properties";
    Nimbrel::Testing::writeFileBytes(file, consoleOnRoot());
    std::filesystem::permissions(file, std::filesystem::perms::none);
    expectToldOnceAndTheBasicSetUpTakesOver(mFolder, file, "Permission denied", asNobody);
}

// log4cxx writes to what it can open without waiting, a device or a FIFO that is read among them, and makes only
// the appenders that the loggers use: a configuration is used as log4cxx would use it, whatever an appender that
// no logger uses holds (a FIFO no one reads, a pattern log4cxx could not convert, appenders holding each other).
TEST_F(LoggingTest, WhatLog4cxxCanWriteIsUsedAndAnAppenderNoLoggerUsesIsNotChecked)
{
    std::filesystem::path const out = mFolder / "out.log";
    std::filesystem::path const pipe = mFolder / "pipe.log";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // The name a rolling appender without File or policy would open if it had no date pattern either.
    ASSERT_EQ(::mkfifo((mFolder / ".1").c_str(), 0600), 0);
    std::string const fileOut = kAppender + "F=org.apache.log4j.FileAppender\n" + kAppender + "F.File=" +
                                inPropertiesValue(out.string()) + "\n" + kAppender +
                                "F.layout=org.apache.log4j.SimpleLayout\n";
    auto const fileTo = [&](std::string const& name, std::string const& target) {
        return kAppender + name + "=org.apache.log4j.FileAppender\n" + kAppender + name +
               ".File=" + inPropertiesValue(target) + "\n" +
               kAppender + name + ".layout=org.apache.log4j.SimpleLayout\n";
    };
    std::string const xmlOut = "  <appender name=\"F\" class=\"org.apache.log4j.FileAppender\">\n"
                               "    <param name=\"File\" value=\"" + inXMLAttribute(out.string()) + "\"/>\n"
                               "    <layout class=\"org.apache.log4j.SimpleLayout\"/>\n  </appender>\n";
    std::string const line = "WARN - written\n";
    struct Row {
        std::string name;
        std::string content;
        std::string inPipe = {};   // what the FIFO's reader gets
        std::string inErrors = {}; // what standard error gets
    };
    Row const rows[] = {
        {"null-beside-file.properties", "log4j.rootLogger=INFO, N, F\n" + fileTo("N", "/dev/null") + fileOut},
        {"stderr.properties", "log4j.rootLogger=INFO, E\n" + fileTo("E", "/dev/stderr"), "", line},
        {"fifo-read.properties", "log4j.rootLogger=INFO, F, P\n" + fileOut + fileTo("P", pipe.string()), line},
        // A rolling appender opens the file its date pattern yields today (the test runs in its folder).
        {"date-pattern.properties", "log4j.rootLogger=INFO, F, D\n" + fileOut + kAppender +
                                        "D=org.apache.log4j.rolling.RollingFileAppender\n" + kAppender +
                                        "D.FileDatePattern='date-'yyyy-MM-dd'.log'\n" + kAppender +
                                        "D.layout=org.apache.log4j.SimpleLayout\n"},
        // Neither the root nor a logger uses U: log4cxx never makes it.
        {"unused.properties", "log4j.rootCategory=INFO, F\nlog4j.logger.other=U\n" + fileOut +
                                  fileTo("U", pipe.string()) + kAppender +
                                  "U.layout=org.apache.log4j.PatternLayout\n" + kAppender +
                                  "U.layout.ConversionPattern=%m\\\\\n"},
        {"unused.xml",
         xmlOnRoot(xmlOut +
                       "  <appender name=\"U\" class=\"org.apache.log4j.FileAppender\">\n"
                       "    <param name=\"File\" value=\"" + inXMLAttribute(pipe.string()) + "\"/>\n"
                       "    <layout class=\"org.apache.log4j.PatternLayout\">"
                       "<param name=\"ConversionPattern\" value=\"%m\\\"/></layout>\n  </appender>\n"
                       "  <appender name=\"A\" class=\"org.apache.log4j.AsyncAppender\"><appender-ref ref=\"B\"/>"
                       "</appender>\n  <appender name=\"B\" class=\"org.apache.log4j.AsyncAppender\">"
                       "<appender-ref ref=\"A\"/></appender>\n"
                       // A file appender holds no appenders: log4cxx makes none for it.
                       "  <appender name=\"G\" class=\"org.apache.log4j.FileAppender\"><appender-ref ref=\"U\"/>"
                       "<param name=\"File\" value=\"/dev/null\"/><layout class=\"org.apache.log4j.SimpleLayout\"/>"
                       "</appender>\n  <logger name=\"other\"><appender-ref ref=\"G\"/></logger>\n",
                   "F"),
         "", "log4cxx: Requesting attachment of appender named [U] to appender named [G] which does not implement "
             "AppenderAttachable.\n"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        // As a program starts: the system's loggers not switched off by a configuration released before.
        log4cxx::Logger::getLogger("com")->setLevel(nullptr);
        std::filesystem::remove(out);
        Nimbrel::Testing::writeFileBytes(mFolder / row.name, row.content);
        // The reader of the FIFO, there before the configuration and without waiting for a writer.
        int const reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        bool const readerStays = !row.inPipe.empty();
        if (!readerStays) ::close(reader);
        bool applied = false;
        {
            ScopedStreamToFile const errStream(STDERR_FILENO, mFolder / "stderr");
            ::alarm(60); // a configuration that waited on the FIFO ends the program instead of stalling it
            applied = Logging::configureFromFile((mFolder / row.name).string(), Logging::BasicSetUp::kSilent);
            ::alarm(0);
            NIMBREL_LOG_WARN(getLogger(), "written");
            Logging::releaseConfiguration();
        }
        EXPECT_TRUE(applied);
        EXPECT_EQ(Nimbrel::Testing::readFileBytes(mFolder / "stderr"), row.inErrors);
        if (row.content.find(out.filename().string()) != std::string::npos) {
            EXPECT_EQ(Nimbrel::Testing::readFileBytes(out), line);
        }
        if (readerStays) {
            std::string got(64, '\0');
            ssize_t const n = ::read(reader, got.data(), got.size());
            ::close(reader);
            EXPECT_EQ(got.substr(0, n < 0 ? 0 : static_cast<std::size_t>(n)), row.inPipe);
        }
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
        "A.File=" + inPropertiesValue(written.string()) + "\n" + kAppender + "A.layout=org.apache.log4j.PatternLayout\n" + kAppender +
        "A.layout.ConversionPattern=\xE2\x86\x92 %m%n\n" + kAppender + "B=org.apache.log4j.FileAppender\n" + kAppender +
        // Escapes, a surrogate pair among them, and a value going on on the next line.
        "B.File=" + inPropertiesValue(mFolder.path().string()) + "/Pr\\u00fcfung \\\n    2.log\n" + kAppender +
        "B.layout=org.apache.log4j.PatternLayout\n" + kAppender + "B.layout.ConversionPattern : \\u2192\\ud83d\\ude00 %m%n\n";
    Nimbrel::Testing::writeFileBytes(mFolder / "utf8.properties", config);
    ASSERT_TRUE(Logging::configureFromFile((mFolder / "utf8.properties").string(), Logging::BasicSetUp::kSilent));
    NIMBREL_LOG_WARN(getLogger(), "caf\xC3\xA9");
    Logging::releaseConfiguration();
    EXPECT_EQ(Nimbrel::Testing::readFileBytes(written), "\xE2\x86\x92 caf\xC3\xA9\n");
    EXPECT_EQ(Nimbrel::Testing::readFileBytes(escaped), "\xE2\x86\x92\xF0\x9F\x98\x80 caf\xC3\xA9\n");
}

// A name ending in ".xml" is an XML configuration, read as UTF-8 as well; one that is not well-formed is told.
TEST_F(LoggingTest, AnXMLConfigurationIsReadAsUTF8AndOneThatCannotBeReadIsTold)
{
    std::filesystem::path const written = mFolder / "Pr\xC3\xBC" "fung.log";
    Nimbrel::Testing::writeFileBytes(
        mFolder / "log.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
        "<log4j:configuration xmlns:log4j=\"http://jakarta.apache.org/log4j/\">\n"
        "  <appender name=\"A\" class=\"org.apache.log4j.FileAppender\">\n"
        "    <param name=\"File\" value=\"" + inXMLAttribute(written.string()) + "\"/>\n"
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
    // Told once, naming the file and the place, never the memory file log4cxx was handed.
    EXPECT_EQ(Nimbrel::Testing::readFileBytes(mFolder / "stderr"),
              "Log configuration " + (mFolder / "broken.xml").string() +
                  " not used: line 1: unclosed token; logging is off\n");
    EXPECT_EQ(comLevel(), log4cxx::Level::getOff());
}

// The test program runs in the C locale: every text appender, also one inside an asynchronous appender, writes
// UTF-8 from its first line, and is opened once (an HTML file opened twice would hold two documents).
TEST_F(LoggingTest, EveryAppenderWritesUTF8AndIsOpenedOnce)
{
    std::string const file = (mFolder / "nested.log").string();
    std::string const html = (mFolder / "log.html").string();
    std::string const title = "Pr\xC3\xBC" "fung";
    std::string const xml =
        xmlOnRoot("  <appender name=\"F\" class=\"org.apache.log4j.FileAppender\">\n"
                  "    <param name=\"File\" value=\"" + inXMLAttribute(file) + "\"/>\n"
                  "    <layout class=\"org.apache.log4j.PatternLayout\"><param name=\"ConversionPattern\" "
                  "value=\"%m|%n\"/></layout>\n"
                  "  </appender>\n"
                  "  <appender name=\"C\" class=\"org.apache.log4j.ConsoleAppender\">\n"
                  "    <layout class=\"org.apache.log4j.PatternLayout\"><param name=\"ConversionPattern\" "
                  "value=\"%m|%n\"/></layout>\n"
                  "  </appender>\n"
                  "  <appender name=\"H\" class=\"org.apache.log4j.FileAppender\">\n"
                  "    <param name=\"File\" value=\"" + inXMLAttribute(html) + "\"/>\n"
                  "    <layout class=\"org.apache.log4j.HTMLLayout\"><param name=\"Title\" value=\"" + title +
                      "\"/></layout>\n"
                  "  </appender>\n"
                  "  <appender name=\"A\" class=\"org.apache.log4j.AsyncAppender\">\n"
                  "    <appender-ref ref=\"F\"/><appender-ref ref=\"C\"/><appender-ref ref=\"H\"/>\n"
                  "  </appender>\n",
                  "A");
    std::string const properties = "log4j.rootLogger=INFO, F, H\n" + kAppender + "F=org.apache.log4j.FileAppender\n" +
                                   kAppender + "F.File=" + inPropertiesValue(file) + "\n" + kAppender +
                                   "F.layout=org.apache.log4j.PatternLayout\n" + kAppender +
                                   "F.layout.ConversionPattern=%m|%n\n" + kAppender +
                                   "H=org.apache.log4j.FileAppender\n" + kAppender +
                                   "H.File=" + inPropertiesValue(html) + "\n" +
                                   kAppender + "H.layout=org.apache.log4j.HTMLLayout\n" + kAppender +
                                   "H.layout.Title=" + title + "\n";
    std::string const message = "Wei\xC3\x9F";
    // An XML file in UTF-16 either way, and one whose name ends in ".XML", are read as XML all the same.
    for (auto const& [name, content] :
         {std::pair{"async.xml", xml}, std::pair{"plain.properties", properties},
          std::pair{"utf16-mark.xml", Nimbrel::Testing::inUTF16(xml, false, true)},
          std::pair{"utf16-big-endian.xml", Nimbrel::Testing::inUTF16(xml, true, false)},
          std::pair{"Async.XML", xml}}) {
        SCOPED_TRACE(name);
        std::filesystem::remove(file);
        std::filesystem::remove(html);
        Nimbrel::Testing::writeFileBytes(mFolder / name, content);
        {
            ScopedStreamToFile const outStream(STDOUT_FILENO, mFolder / "stdout");
            ASSERT_TRUE(Logging::configureFromFile((mFolder / name).string(), Logging::BasicSetUp::kSilent));
            NIMBREL_LOG_WARN(getLogger(), message);
            Logging::releaseConfiguration();
        }
        // Released, the system's loggers are off: the next configuration of this test starts as a program does.
        log4cxx::Logger::getLogger("com")->setLevel(nullptr);
        EXPECT_EQ(Nimbrel::Testing::readFileBytes(file), message + "|\n");
        if (!std::string(name).ends_with(".properties")) {
            EXPECT_EQ(Nimbrel::Testing::readFileBytes(mFolder / "stdout"), message + "|\n");
        }
        std::string const document = Nimbrel::Testing::readFileBytes(html);
        EXPECT_NE(document.find("<title>" + title + "</title>"), std::string::npos) << document;
        EXPECT_NE(document.find("<td title=\"Message\">" + message + "</td>"), std::string::npos) << document;
        EXPECT_EQ(document.find("</html>"), document.rfind("</html>")) << document;
        EXPECT_EQ(document.find("<html>"), document.rfind("<html>")) << document;
    }
}

// The default set-up reads the file that LOG4CXX_CONFIGURATION names, else a default name in the working folder:
// a FIFO there is refused at once. A child process runs each case under an alarm, so a hang fails the case.
TEST_F(LoggingTest, AFifoAsTheDefaultConfigurationIsRefusedWithoutWaitingOnIt)
{
    if (!inAFreshProcess()) return;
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

// Of the default names, one that leads to no file (a link to nothing) is passed over for the next, as log4cxx's
// own look-up passes it over, instead of switching logging off.
TEST_F(LoggingTest, ADefaultNameThatLeadsNowhereIsPassedOverForTheNext)
{
    if (!inAFreshProcess()) return;
    std::filesystem::create_symlink(mFolder / "gone.xml", mFolder / "log4cxx.xml");
    Nimbrel::Testing::writeFileBytes(mFolder / "log4cxx.properties",
                                     "log4j.rootLogger=WARN, A\n" + kAppender + "A=org.apache.log4j.FileAppender\n" +
                                         kAppender + "A.File=out.log\n" + kAppender +
                                         "A.layout=org.apache.log4j.SimpleLayout\n");
    ScopedEnvironment noVariable("LOG4CXX_CONFIGURATION", std::nullopt);
    ScopedEnvironment noProperty("log4j.configuration", std::nullopt);
    {
        ScopedStreamToFile const errStream(STDERR_FILENO, mFolder / "stderr");
        NIMBREL_LOG_WARN(getLogger(), "written");
    }
    log4cxx::LogManager::shutdown();
    EXPECT_EQ(Nimbrel::Testing::readFileBytes(mFolder / "out.log"), "WARN - written\n");
    EXPECT_EQ(Nimbrel::Testing::readFileBytes(mFolder / "stderr"), "");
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
    if (!inAFreshProcess()) return;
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
                                         kAppender + "F.File=" + inPropertiesValue((mFolder / "default.log").string()) +
                                         "\n" +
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
