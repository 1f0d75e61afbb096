// The simulated host with the test plug-in linked into the test program (through its PluginMain), in a bundle
// folder of its own under a temporary folder. The test program's allocatePlugin makes what gAllocatePlugin
// makes: a TestPlugin unless a test sets another maker.
#pragma once

#include "AIPluginCore/Plugin.h"
#include "HostSim/Host.h"
#include "HostSim/LoadedPlugin.h"
#include "SystemCore/tests/Support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

extern "C" ASErr PluginMain(char* caller, char* selector, void* message);

namespace Nimbrel::Testing {

extern std::function<AIPluginCore::Plugin*(SPMessageData const&)> gAllocatePlugin;

class PluginInHost : public ::testing::Test {
protected:
    PluginInHost();
    // Shuts a plug-in that is still loaded down and restores the default maker.
    ~PluginInHost() override;

    // The plug-in object the host keeps for the plug-in (null when there is none).
    AIPluginCore::Plugin* object() const { return static_cast<AIPluginCore::Plugin*>(plugin.getGlobals()); }
    // Sends a record of type Message with the handle field after the common part set to `handle`.
    template <typename Message>
    ASErr send(char const* caller, char const* selector)
    {
        Message message{};
        return plugin.send(caller, selector, &message);
    }

    TemporaryFolder folder;
    std::filesystem::path bundle = folder / "NimbrelTest.aip";
    HostSim::Host host;
    HostSim::LoadedPlugin& plugin;
};

} // namespace Nimbrel::Testing
