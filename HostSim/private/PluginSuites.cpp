// The suites about plug-ins themselves: access locks ("SP Access Suite"), names and files ("SP Plug-ins
// Suite") and the suites plug-ins add for one another ("SP Suites Suite").
#include "HostSDK/SPAccessSuite.h"
#include "HostSDK/SPPluginsSuite.h"
#include "HostSDK/SPSuites.h"
#include "HostSim/Host.h"
#include "HostSim/LoadedPlugin.h"

#include <cstring>
#include <string>
#include <utility>

namespace Nimbrel::HostSim {
namespace {

struct AccessRefs : Service {
    // Maps each access handle given out to the plug-in it was acquired for, per host.
    HandleTable<SPAccessRef, SPPluginRef> refs;
};

LoadedPlugin& requirePlugin(Host& host, SPPluginRef plugin)
{
    LoadedPlugin* found = host.findPlugin(plugin);
    if (found == nullptr) throw HostError(kBadHandleErr);
    return *found;
}

ASErr AcquirePlugin(SPPluginRef plugin, SPAccessRef* access)
{
    return Host::call(kSPAccessSuite, "AcquirePlugin", [&](Host& host) -> ASErr {
        // An unknown plug-in is checked before the output pointer, so it fails as a bad handle
        // even when access is null.
        LoadedPlugin& loaded = requirePlugin(host, plugin);
        if (access == nullptr) return kBadParameterErr;
        *access = host.service<AccessRefs>().refs.add(plugin);
        // Each successful acquire adds one access to the plug-in, and a matching release removes
        // exactly one.
        loaded.addAccess();
        return kNoErr;
    });
}

ASErr ReleasePlugin(SPAccessRef access)
{
    return Host::call(kSPAccessSuite, "ReleasePlugin", [&](Host& host) -> ASErr {
        auto& refs = host.service<AccessRefs>().refs;
        SPPluginRef const* plugin = refs.find(access);
        if (plugin == nullptr) return kBadHandleErr;
        // The plug-in may no longer be loaded. The handle is still removed, so a second release of
        // it reports a bad handle.
        if (LoadedPlugin* loaded = host.findPlugin(*plugin)) loaded->removeAccess();
        refs.remove(access);
        return kNoErr;
    });
}

ASErr SetPluginName(SPPluginRef plugin, char const* name)
{
    return Host::call(kSPPluginsSuite, "SetPluginName", [&](Host& host) -> ASErr {
        LoadedPlugin& loaded = requirePlugin(host, plugin);
        if (name == nullptr) return kBadParameterErr;
        loaded.setHostName(name);
        return kNoErr;
    });
}

ASErr GetPluginName(SPPluginRef plugin, char const** name)
{
    return Host::call(kSPPluginsSuite, "GetPluginName", [&](Host& host) -> ASErr {
        LoadedPlugin& loaded = requirePlugin(host, plugin);
        if (name == nullptr) return kBadParameterErr;
        *name = loaded.getHostName().c_str();
        return kNoErr;
    });
}

ASErr GetPluginFileSpecification(SPPluginRef plugin, SPPlatformFileSpecification* file)
{
    return Host::call(kSPPluginsSuite, "GetPluginFileSpecification", [&](Host& host) -> ASErr {
        std::string const path = requirePlugin(host, plugin).getBundle().string();
        // The path must fit with its terminator: it needs to be at least one byte shorter than the
        // buffer.
        if (file == nullptr || path.size() >= sizeof(file->path)) return kBadParameterErr;
        std::memcpy(file->path, path.c_str(), path.size() + 1);
        return kNoErr;
    });
}

// ---- Suites added by plug-ins: they join the host's own suites, so the basic suite acquires them as well.

struct AddedSuites : Service {
    // Records the name and API version of each suite a plug-in added, under the handle that
    // AddSuite returns.
    HandleTable<SPSuiteRef, std::pair<std::string, ASInt32>> suites;
};

ASErr AddSuite(SPSuiteListRef suiteList, SPPluginRef plugin, char const* name, ASInt32 apiVersion, ASInt32,
               void const* suiteProcs, SPSuiteRef* suite)
{
    return Host::call(kSPSuitesSuite, "AddSuite", [&](Host& host) -> ASErr {
        // Only the host's own list, given as null, is accepted, and the adding plug-in must be
        // loaded. The internal version argument is ignored.
        if (suiteList != nullptr || name == nullptr || suiteProcs == nullptr || host.findPlugin(plugin) == nullptr)
            return kBadParameterErr;
        // A name already present at that API version is refused, whether the host or another
        // plug-in added it.
        if (host.suites().has(name, apiVersion)) return kBadParameterErr;
        host.suites().add(name, apiVersion, suiteProcs);
        SPSuiteRef const added = host.service<AddedSuites>().suites.add({name, apiVersion});
        // The handle is only reported when the caller asks for it; the suite is added either way.
        if (suite != nullptr) *suite = added;
        return kNoErr;
    });
}

ASErr AcquireSuite(SPSuiteListRef suiteList, char const* name, ASInt32 apiVersion, ASInt32, void const** suiteProcs)
{
    return Host::call(kSPSuitesSuite, "AcquireSuite", [&](Host& host) -> ASErr {
        if (suiteList != nullptr) return kBadParameterErr;
        // This delegates to the host's own suite list, which holds both the host's suites and
        // those added by plug-ins.
        return host.suites().acquire(name, apiVersion, suiteProcs);
    });
}

SPAccessSuite const kAccessTable = {AcquirePlugin, ReleasePlugin};
SPPluginsSuite const kPluginsTable = {SetPluginName, GetPluginName, GetPluginFileSpecification};
SPSuitesSuite const kSuitesTable = {AddSuite, AcquireSuite};

void install(Host& host)
{
    // The three tables are registered under their names and versions for every host as it is set
    // up.
    host.suites().add(kSPAccessSuite, kSPAccessSuiteVersion, &kAccessTable);
    host.suites().add(kSPPluginsSuite, kSPPluginsSuiteVersion, &kPluginsTable);
    host.suites().add(kSPSuitesSuite, kSPSuitesSuiteVersion, &kSuitesTable);
}
HOSTSIM_SUITE_PROVIDER(install)

} // namespace
} // namespace Nimbrel::HostSim
