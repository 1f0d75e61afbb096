/*
 * Wraps one loaded plug-in. On construction it registers itself with the host's plug-in refs, and
 * on destruction it unregisters and closes its shared library. Every message to the plug-in goes
 * through send. send fills in the message header with the plug-in's ref, its saved globals and the
 * basic suite, then runs the entry point inside a host message scope. An exception that escapes is
 * recorded and the call answers kHostInternalErr. Afterwards send keeps whatever globals the
 * plug-in left. startup, shutdown and purge are the interface and cache messages built on send.
 */
#include "HostSim/LoadedPlugin.h"

#include "HostSim/Host.h"
#include "HostSim/Notifiers.h"

#include <dlfcn.h>

#include <exception>
#include <string>
#include <vector>

namespace Nimbrel::HostSim {

LoadedPlugin::LoadedPlugin(Host& host, std::string name, PluginMainFunction entry, std::filesystem::path bundle,
                           void* library)
    : mHost(host), mName(std::move(name)), mEntry(entry), mBundle(std::move(bundle)), mLibrary(library),
      mRef(host.pluginRefs().add(this))
{
}

LoadedPlugin::~LoadedPlugin()
{
    mHost.pluginRefs().remove(mRef);
    if (mLibrary != nullptr) dlclose(mLibrary);
}

ASErr LoadedPlugin::send(char const* caller, char const* selector, void* message)
{
    auto* data = static_cast<SPMessageData*>(message);
    data->self = mRef;
    data->globals = mGlobals;
    data->basic = mHost.basicSuite();
    // The entry point takes writable strings.
    std::vector<char> callerText(caller, caller + std::char_traits<char>::length(caller) + 1);
    std::vector<char> selectorText(selector, selector + std::char_traits<char>::length(selector) + 1);
    // Stays kHostInternalErr when the entry throws, since result is assigned only on a normal
    // return.
    ASErr result = kHostInternalErr;
    {
        Host::MessageScope const scope(mHost);
        try {
            result = mEntry(callerText.data(), selectorText.data(), message);
        } catch (std::exception const& error) {
            mHost.recordEscapedException(std::string(caller) + "/" + selector + ": " + error.what());
        } catch (...) {
            mHost.recordEscapedException(std::string(caller) + "/" + selector + ": unknown exception");
        }
    }
    // Read back after every call, so that globals the plug-in sets during startup are handed to it
    // on each later message.
    mGlobals = data->globals;
    mHost.pluginCallReturned();
    return result;
}

ASErr LoadedPlugin::startup()
{
    SPInterfaceMessage message{};
    ASErr const result = send(kSPInterfaceCaller, kSPInterfaceStartupSelector, &message);
    // The two started notifiers are sent only after a startup that answers kNoErr.
    mStarted = result == kNoErr;
    if (mStarted) {
        auto& notifiers = mHost.service<Notifiers>();
        notifiers.notify(mHost, kAIApplicationStartedNotifier, nullptr);
        notifiers.notify(mHost, kAICSXSPlugPlugSetupCompleteNotifier, nullptr);
    }
    return result;
}

ASErr LoadedPlugin::shutdown()
{
    SPInterfaceMessage message{};
    mStarted = false;
    return send(kSPInterfaceCaller, kSPInterfaceShutdownSelector, &message);
}

ASErr LoadedPlugin::purge()
{
    SPInterfaceMessage message{};
    return send(kSPCacheCaller, kSPPluginPurgeCachesSelector, &message);
}

} // namespace Nimbrel::HostSim
