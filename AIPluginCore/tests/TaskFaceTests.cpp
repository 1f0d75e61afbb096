// The plug-in's task face: progress on the host's progress bar, errors as host alerts, everything in the log.
#include "AIPluginCore/Plugin.h"
#include "AIPluginCore/ProgressToAI.h"
#include "AIPluginCore/tests/PluginTestSupport.h"
#include "HostSim/User.h"
#include "SystemCore/StringFormattable.h"
#include "SystemCore/tests/Support/LogCapture.h"

#include <log4cxx/logger.h>

using namespace Nimbrel;
using namespace Nimbrel::Testing;

namespace {

class TaskFaceInHost : public PluginInHost {
protected:
    // Starts the plug-in so that its task face reports through the simulated host's user services.
    TaskFaceInHost() { EXPECT_EQ(plugin.startup(), kNoErr); }

    HostSim::User& user() { return host.service<HostSim::User>(); }

    HostSim::Host::MessageScope scope{host};
};

// Wraps text in a status message with the source "Test" and the given severity.
SystemCore::StatusMessagePtr message(SystemCore::StatusMessage::Severity severity, std::string const& text)
{
    return std::make_shared<SystemCore::StatusMessage>(severity, "Test",
                                                       std::make_shared<SystemCore::StringFormattable>(text));
}

} // namespace

TEST_F(TaskFaceInHost, ProgressShowsThousandthsTruncatedAndClosesWhenEnded)
{
    SystemCore::TaskFace const& taskFace = object()->getTaskFace();
    // getTaskFace returns the same object on every call.
    EXPECT_EQ(&taskFace, &object()->getTaskFace());
    auto progress = taskFace.getProgress();
    struct Row {
        double value;
        ASInt32 shown;
    };
    // The bar follows rising values; each row is a progress run of its own.
    for (Row const& row : {Row{0.4567, 456}, Row{0.9999, 999}, Row{1.0, 1000}}) {
        // Each guard opens the bar with a maximum of 1000 and closes it when it goes out of scope,
        // so three rows give three closes.
        SystemCore::Progress::BusyGuard const busy(progress);
        EXPECT_TRUE(user().progress.open);
        EXPECT_EQ(user().progress.maximum, 1000);
        progress->setValue(row.value);
        // The shown value is the fraction times 1000, truncated: 0.4567 gives 456 and 0.9999 gives
        // 999, never rounded up to 1000.
        EXPECT_EQ(user().progress.current, row.shown) << row.value;
    }
    EXPECT_FALSE(user().progress.open);
    EXPECT_EQ(user().progress.closes, 3);
}

TEST_F(TaskFaceInHost, ProgressTextIsTheAggregatedActivity)
{
    // A progress made directly, not taken from the task face, still drives the host's bar.
    auto progress = std::make_shared<AIPluginCore::ProgressToAI>();
    SystemCore::Progress::BusyGuard const busy(progress);
    progress->setTitle(std::make_shared<SystemCore::StringFormattable>("Title"));
    // The bar's text follows the aggregated activity after each change of title or activity.
    EXPECT_EQ(user().progress.text, progress->getAggregatedActivity());
    progress->setActivity("Reading \xC3\xA4", "com.nimbrel.test");
    EXPECT_EQ(user().progress.text, progress->getAggregatedActivity());
    EXPECT_NE(user().progress.text.find("Reading"), std::string::npos);
}

TEST_F(TaskFaceInHost, ErrorsShowOneAlertAndEverySeverityIsLogged)
{
    auto collector = object()->getTaskFace().getStatusMessageCollector();
    LogCapture const log(log4cxx::Logger::getLogger("com.nimbrel.systemcore"));
    collector->addMessage(message(SystemCore::StatusMessage::kWarning, "careful"));
    collector->addMessage(message(SystemCore::StatusMessage::kInfo, "note"));
    // Warnings and info messages are only logged and raise no alert.
    EXPECT_TRUE(user().alerts.empty());
    collector->addMessage(message(SystemCore::StatusMessage::kError, "failed"));
    ASSERT_EQ(user().alerts.size(), 1u);
    EXPECT_EQ(user().alerts[0].kind, "error");
    EXPECT_EQ(user().alerts[0].text, "failed");
    collector->addMessage(message(SystemCore::StatusMessage::kFatal, "fatal"));
    // A fatal message raises a second alert.
    EXPECT_EQ(user().alerts.size(), 2u);
    // Each log line reads as the severity name followed by the text.
    EXPECT_EQ(log.count("WARN careful"), 1u);
    EXPECT_EQ(log.count("INFO note"), 1u);
    EXPECT_EQ(log.count("ERROR failed"), 1u);
}
