// A plug-in for the tests, built both as the bundle NimbrelTest.aip (for the host's loader) and into the test
// program (through a PluginMain pointer). It is the foundation's Plugin with registrations whose work the host
// can see: a notifier that counts in the preferences, a "Report" menu item in the windows group that runs a
// progress and reports a warning and an error through the plug-in's task face, and an "Echo" menu item in the
// in-file group that copies one preference string into another. Every text is non-ASCII somewhere.
#pragma once

#include "AIPluginCore/MenuItem.h"
#include "AIPluginCore/Notifier.h"
#include "AIPluginCore/Plugin.h"

#include <memory>

namespace Nimbrel::Testing {

inline constexpr char kTestPluginName[] = "NimbrelTest";
inline constexpr char kTestNotifierType[] = "Nimbrel Test Notifier";
inline constexpr char kTestGreeting[] = "Gr\xC3\xBC\xC3\x9F" "e \xE2\x9C\x93";
inline constexpr char kTestErrorText[] = "\xC3\x89" "chec de la t\xC3\xA2" "che";

class TestPlugin : public AIPluginCore::Plugin {
public:
    explicit TestPlugin(SPMessageData const& messageData);
    ~TestPlugin() override;

    ASErr startupPlugin(SPInterfaceMessage const& message) override;
    // Writes kTestGreeting into the preference "Test/greeting".
    ASErr postStartupPlugin() override;

private:
    std::unique_ptr<AIPluginCore::Notifier> mNotifier;
    std::unique_ptr<AIPluginCore::MenuItem> mReport;
    std::unique_ptr<AIPluginCore::MenuItem> mEcho;
};

} // namespace Nimbrel::Testing
