// ctest runs every case in a process of its own: the configuration check runs once per process.
#include "SystemCore/Logging.h"

#include "SystemCore/tests/Support/TestSupport.h"

#include <log4cxx/basicconfigurator.h>
#include <log4cxx/level.h>
#include <log4cxx/logmanager.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

using Nimbrel::SystemCore::getLogger;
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
        {std::string("a\0b", 3), same},               // NUL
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
