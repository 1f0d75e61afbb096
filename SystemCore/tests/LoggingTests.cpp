// ctest runs every case in a process of its own: the configuration check runs once per process.
#include "SystemCore/Logging.h"

#include "SystemCore/tests/Support/TestSupport.h"

#include <log4cxx/basicconfigurator.h>
#include <log4cxx/level.h>
#include <log4cxx/logmanager.h>

#include <unistd.h>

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
}
