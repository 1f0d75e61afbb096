// The test plug-in's bundle, built as a shared library, opened by the simulated host's loader and driven from
// start-up to shut-down.
#include "HostSDK/AllSuites.h"
#include "HostSim/Host.h"
#include "HostSim/LoadedPlugin.h"
#include "HostSim/Notifiers.h"
#include "HostSim/Registrations.h"
#include "HostSim/Strings.h"
#include "HostSim/User.h"
#include "AIPluginCore/tests/TestPlugin/TestPlugin.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace Nimbrel;

TEST(PluginBundle, StartsUpServesItsRegistrationsAndShutsDownThroughTheLoader)
{
    std::filesystem::path const bundle = NIMBREL_TEST_PLUGIN_BUNDLE;
    ASSERT_TRUE(std::filesystem::is_regular_file(bundle / "Contents" / "MacOS" / "NimbrelTest"));
    ASSERT_TRUE(std::filesystem::is_regular_file(bundle / "Contents" / "Resources" / "bundle-resource.txt"));

    HostSim::Host host;
    HostSim::LoadedPlugin& plugin = host.loadBundle(bundle);
    ASSERT_EQ(plugin.startup(), kNoErr);
    EXPECT_NE(plugin.getGlobals(), nullptr);
    EXPECT_EQ(plugin.getHostName(), Testing::kTestPluginName);

    // Suites in table order: the seven basic ones first, the text-engine ones last.
    std::vector<std::string> acquired;
    for (auto const& entry : host.suites().log())
        if (entry.kind == HostSim::SuiteRegistry::LogEntry::kAcquire && entry.result == kNoErr)
            acquired.push_back(entry.name);
    ASSERT_GE(acquired.size(), 7u + 121u);
    std::vector<std::string> const basics(acquired.end() - 128, acquired.end() - 121);
    EXPECT_EQ(basics, (std::vector<std::string>{kSPAccessSuite, kSPPluginsSuite, kAINotifierSuite, kAIContextSuite,
                                                kAIUserSuite, kAIFilePathSuite, kAIFoldersSuite}));
    EXPECT_EQ(acquired.back(), kATEArrayComposerEngineSuite);

    // The notifier is called; the preferences keep the start-up greeting and echo a reply.
    auto& notifiers = host.service<HostSim::Notifiers>();
    EXPECT_EQ(notifiers.notify(host, Testing::kTestNotifierType, nullptr), kNoErr);
    EXPECT_EQ(notifiers.notify(host, Testing::kTestNotifierType, nullptr), kNoErr);
    auto& values = host.service<HostSim::Preferences>().values;
    EXPECT_EQ(std::get<ASInt32>(values.at({"Nimbrel", "Test/notified"})), 2);
    EXPECT_EQ(std::get<std::string>(values.at({"Nimbrel", "Test/greeting"})), Testing::kTestGreeting);
    values[{"Nimbrel", "Test/reply"}] = std::string("Antw\xC3\xB6rt \xE2\x82\xAC");
    auto& menus = host.service<HostSim::Menus>();
    EXPECT_EQ(menus.choose(host, "Echo"), kNoErr);
    EXPECT_EQ(std::get<std::string>(values.at({"Nimbrel", "Test/echo"})), "Antw\xC3\xB6rt \xE2\x82\xAC");

    // Menu items in their groups.
    ASSERT_EQ(menus.getItems("NimbrelWindowsGroup").size(), 1u);
    EXPECT_EQ(menus.getItems("NimbrelWindowsGroup")[0].text, "Report");
    ASSERT_EQ(menus.getItems("NimbrelInFileGroup").size(), 1u);
    EXPECT_EQ(menus.getItems("Tool Palettes")[0].text, "Nimbrel");

    // Progress in thousandths, truncated; one alert for the error, none for the warning.
    auto& user = host.service<HostSim::User>();
    EXPECT_EQ(menus.choose(host, "Report"), kNoErr);
    EXPECT_EQ(user.progress.current, 999);
    EXPECT_EQ(user.progress.maximum, 1000);
    EXPECT_FALSE(user.progress.open);
    ASSERT_EQ(user.alerts.size(), 1u);
    EXPECT_EQ(user.alerts[0].kind, "error");
    EXPECT_EQ(user.alerts[0].text, Testing::kTestErrorText);

    // Shut-down gives every suite back.
    EXPECT_EQ(plugin.shutdown(), kNoErr);
    EXPECT_EQ(plugin.getGlobals(), nullptr);
    EXPECT_EQ(host.suites().totalCount(), 0);
    EXPECT_TRUE(menus.getItems("NimbrelWindowsGroup").empty());
    EXPECT_EQ(host.service<HostSim::Strings>().getLiveCount(), 0u);
    EXPECT_TRUE(host.notImplementedCalls().empty());
    EXPECT_TRUE(host.contextViolations().empty());
    EXPECT_TRUE(host.escapedExceptions().empty());
}
