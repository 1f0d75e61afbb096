/*
 * Implements the test plug-in. Start-up runs the foundation's start-up, then registers a counting
 * notifier and two menu items, each in a Nimbrel group that is fetched or made on first use;
 * post-start-up writes the greeting. Everything the host can observe goes through the user
 * preferences group "Test", which the notifier and the Echo item read and write.
 */
#include "AIPluginCore/tests/TestPlugin/TestPlugin.h"

#include "SystemCore/Preferences.h"
#include "SystemCore/StringFormattable.h"

namespace Nimbrel::Testing {
namespace {

SystemCore::PreferencesGroup testPreferences()
{
    return SystemCore::Preferences::getUserPreferences().getBaseGroup().getGroup("Test");
}

// Counts its notifications in the preference "Test/notified".
class CountingNotifier : public AIPluginCore::Notifier {
public:
    using Notifier::Notifier;
    ASErr notify(AINotifierMessage const&) override
    {
        auto group = testPreferences();
        // A missing count reads as 0, so the first notification stores 1.
        group.setInteger("notified", group.getInteger("notified", 0) + 1);
        return kNoErr;
    }
};

// Runs a progress to 0.9999 and reports a warning and an error through the plug-in's task face.
class ReportMenuItem : public AIPluginCore::MenuItem {
public:
    using MenuItem::MenuItem;
    ASErr goMenuItem(AIMenuMessage const&) override
    {
        SystemCore::TaskFace const& taskFace = getPlugin().getTaskFace();
        {
            // The progress runs in its own scope, so the bar is closed before the messages are
            // reported.
            SystemCore::Progress::BusyGuard const busy(taskFace.getProgress());
            taskFace.getProgress()->setValue(0.9999);
        }
        auto collector = taskFace.getStatusMessageCollector();
        collector->addMessage(std::make_shared<SystemCore::StatusMessage>(
            SystemCore::StatusMessage::kWarning, "TestWarning", std::make_shared<SystemCore::StringFormattable>("w")));
        collector->addMessage(std::make_shared<SystemCore::StatusMessage>(
            SystemCore::StatusMessage::kError, "TestError",
            std::make_shared<SystemCore::StringFormattable>(kTestErrorText)));
        return kNoErr;
    }
};

// Copies the preference "Test/reply" into "Test/echo".
class EchoMenuItem : public AIPluginCore::MenuItem {
public:
    using MenuItem::MenuItem;
    ASErr goMenuItem(AIMenuMessage const&) override
    {
        auto group = testPreferences();
        // Writes "(none)" when no reply has been stored.
        group.setString("echo", group.getString("reply", "(none)"));
        return kNoErr;
    }
};

} // namespace

TestPlugin::TestPlugin(SPMessageData const& messageData) : Plugin(messageData) { setName(kTestPluginName); }

TestPlugin::~TestPlugin() = default;

ASErr TestPlugin::startupPlugin(SPInterfaceMessage const& message)
{
    // Any error from the base start-up is returned before anything is registered.
    if (ASErr error = Plugin::startupPlugin(message)) return error;
    mNotifier = std::make_unique<CountingNotifier>(*this, message, "Test Notifier", kTestNotifierType);
    mReport = std::make_unique<ReportMenuItem>(
        *this, message, AIPluginCore::MenuItem::getOrCreateNimbrelWindowsMenuGroup(*this, message), "Report");
    mEcho = std::make_unique<EchoMenuItem>(
        *this, message, AIPluginCore::MenuItem::getOrCreateNimbrelInFileMenuGroup(*this, message), "Echo");
    return kNoErr;
}

ASErr TestPlugin::postStartupPlugin()
{
    testPreferences().setString("greeting", kTestGreeting);
    return kNoErr;
}

} // namespace Nimbrel::Testing
