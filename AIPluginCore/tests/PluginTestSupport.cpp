/*
 * Lets each test choose which plug-in object the entry point builds: allocatePlugin forwards to
 * gAllocatePlugin, which defaults to makeTestPlugin. The fixture loads the plug-in into the
 * simulated host from a bundle holding one resource file. Its destructor shuts down a plug-in that
 * is still running and restores the default maker for the next test.
 */
#include "AIPluginCore/tests/PluginTestSupport.h"

#include "AIPluginCore/SuitesManager.h"
#include "AIPluginCore/tests/TestPlugin/TestPlugin.h"

namespace Nimbrel::Testing {
namespace {

AIPluginCore::Plugin* makeTestPlugin(SPMessageData const& messageData) { return new TestPlugin(messageData); }

} // namespace

std::function<AIPluginCore::Plugin*(SPMessageData const&)> gAllocatePlugin = makeTestPlugin;

// Members are initialised in declaration order (folder, bundle, host, plugin), so the bundle path
// and the host exist before the plug-in is loaded.
PluginInHost::PluginInHost() : plugin(host.loadPlugin(kTestPluginName, PluginMain, bundle))
{
    std::filesystem::create_directories(bundle / "Contents" / "Resources");
    writeFileBytes(bundle / "Contents" / "Resources" / "resource.txt", "resource");
    // Each test starts from a process with no suites held.
    AIPluginCore::SuitesManager::sAcquiredCount = 0;
}

PluginInHost::~PluginInHost()
{
    if (plugin.getGlobals() != nullptr) plugin.shutdown();
    // Restored after shut-down, so a test's maker never carries over into the next test.
    gAllocatePlugin = makeTestPlugin;
}

} // namespace Nimbrel::Testing

namespace Nimbrel::AIPluginCore {

Plugin* allocatePlugin(SPMessageData const& messageData) { return Testing::gAllocatePlugin(messageData); }

} // namespace Nimbrel::AIPluginCore
