/*
 * Runs the single simulated host of the process. Construction installs stub suites and then every
 * registered provider's suites, and makes the host current. The host loads plug-ins from bundles
 * or from entry points it is given, and owns them. admit decides whether a suite call proceeds: it
 * rejects calls before start, logs calls made outside a message or context, and returns failures
 * planned with failNext or failAfter. record logs results so tests can count them.
 */
#include "HostSim/Host.h"

#include "HostSim/LoadedPlugin.h"
#include "HostSim/Notifiers.h"
#include "HostSim/private/StubSuites.h"

#include <dlfcn.h>

#include <algorithm>
#include <stdexcept>

namespace Nimbrel::HostSim {
namespace {

// Set by the constructor and cleared first in the destructor. current() returns it, and while it
// is set no second host can be built.
Host* sCurrent = nullptr;

std::vector<Host::Installer>& installers()
{
    // A function-local static, so providers registering during static initialization in other
    // files find the vector already built.
    static std::vector<Host::Installer> sInstallers;
    return sInstallers;
}

ASErr AcquireSuite(char const* name, ASInt32 version, void const** suite)
{
    return Host::call(
        "SP Basic Suite", "AcquireSuite",
        [&](Host& host) { return host.suites().acquire(name, version, suite); }, Host::kAnyTime);
}

ASErr ReleaseSuite(char const* name, ASInt32 version)
{
    return Host::call(
        "SP Basic Suite", "ReleaseSuite", [&](Host& host) { return host.suites().release(name, version); },
        Host::kAnyTime);
}

SPBasicSuite const kBasicSuite = {AcquireSuite, ReleaseSuite};

} // namespace

Host::ProviderRegistration::ProviderRegistration(Installer installer) { installers().push_back(installer); }

Host::Host()
{
    if (sCurrent != nullptr) throw std::logic_error("a simulated host is already running");
    addStubSuites(mSuites);
    for (Installer installer : installers()) installer(*this);
    // Set last, so if an installer throws, no current host is left pointing at a half-built
    // object.
    sCurrent = this;
}

Host::~Host()
{
    sCurrent = nullptr;
    // Plug-ins go first: closing a library runs its static destructors, which must not find a half-gone host.
    mPlugins.clear();
    mServices.clear();
}

Host* Host::current() { return sCurrent; }

SPBasicSuite const* Host::basicSuite() const { return &kBasicSuite; }

namespace {

// The same folder without the slashes that name no further folder: a closing one, as shell completion writes it,
// repeated ones and "." steps. ".." stays: through a link it need not lead back where it came from.
std::filesystem::path withoutEmptySteps(std::filesystem::path const& folder)
{
    std::filesystem::path clean;
    for (std::filesystem::path const& step : folder)
        if (!step.empty() && step != ".") clean /= step;
    // For example "a/./b//" becomes "a/b". "./" becomes "." rather than empty, because an empty
    // path would name no folder at all.
    return clean.empty() && !folder.empty() ? std::filesystem::path(".") : clean;
}

} // namespace

LoadedPlugin& Host::loadBundle(std::filesystem::path const& given)
{
    // The plug-in's name, and the folder it is told is its own, are taken from the bundle's last step.
    std::filesystem::path const bundle = withoutEmptySteps(given);
    // For "Foo.aip/" the stem is only "Foo" after cleaning; with the closing slash left on, the
    // filename and the stem would be empty.
    std::string const name = bundle.stem().string();
    std::filesystem::path const library = bundle / "Contents" / "MacOS" / name;
    // RTLD_NOW resolves every symbol now, so a missing one fails here with dlerror. RTLD_LOCAL
    // keeps one plug-in's symbols from binding another's.
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) throw std::runtime_error("cannot open plug-in " + library.string() + ": " + dlerror());
    auto entry = reinterpret_cast<PluginMainFunction>(dlsym(handle, "PluginMain"));
    if (entry == nullptr) {
        // No LoadedPlugin will own the handle, so it is closed here.
        dlclose(handle);
        throw std::runtime_error("plug-in " + library.string() + " has no PluginMain");
    }
    // mPlugins stores unique_ptrs, so the returned reference stays valid as the vector grows.
    mPlugins.push_back(std::make_unique<LoadedPlugin>(*this, name, entry, bundle, handle));
    return *mPlugins.back();
}

LoadedPlugin& Host::loadPlugin(std::string const& name, PluginMainFunction entry, std::filesystem::path const& bundle)
{
    // No library handle is passed: the entry point comes from code the caller already has.
    mPlugins.push_back(std::make_unique<LoadedPlugin>(*this, name, entry, bundle, nullptr));
    return *mPlugins.back();
}

LoadedPlugin* Host::findPlugin(SPPluginRef plugin)
{
    LoadedPlugin** found = mPluginRefs.find(plugin);
    return found == nullptr ? nullptr : *found;
}

std::vector<LoadedPlugin*> Host::plugins() const
{
    std::vector<LoadedPlugin*> result;
    for (auto const& plugin : mPlugins) result.push_back(plugin.get());
    return result;
}

void Host::pluginCallReturned()
{
    // Posted notifications go out only when the outermost plug-in call has returned, never nested
    // inside one.
    if (!isInPluginCall()) service<Notifiers>().sendPosted(*this);
}

ASErr Host::answerNotImplemented(char const* suite, char const* function) noexcept
{
    return call(suite, function, [&](Host& host) {
        host.mNotImplemented.push_back(std::string(suite) + "/" + function);
        return kNotImplementedByHostErr;
    });
}

void Host::failNext(std::string const& suite, std::string const& function, ASErr code)
{
    // With a skip of 0 and always false, the next matching call fails and the plan is then
    // dropped.
    failAfter(suite, function, code, 0);
}

void Host::failAfter(std::string const& suite, std::string const& function, ASErr code, std::size_t skip, bool always)
{
    // Replaces any earlier plan for the same suite and function.
    mInjected[{suite, function}] = Injected{code, skip, always};
}

std::size_t Host::countCalls(std::string const& suite, std::string const& function) const
{
    // Counts only calls that were recorded while mRecordingCalls was on.
    return static_cast<std::size_t>(std::count_if(mCalls.begin(), mCalls.end(), [&](Call const& call) {
        return call.suite == suite && call.function == function;
    }));
}

ASErr Host::admit(char const* suite, char const* function, Admission admission)
{
    if (!mStarted) return kHostNotReadyErr;
    // Outside any message or context, the call is logged. In strict mode it is refused; otherwise
    // it goes on to the injection check.
    if (admission == kInMessageOrContext && mMessageDepth == 0 && mContextDepth == 0) {
        mContextViolations.push_back(std::string(suite) + "/" + function);
        if (mStrict) return kHostNotReadyErr;
    }
    auto injected = mInjected.find({suite, function});
    if (injected != mInjected.end()) {
        Injected& planned = injected->second;
        // failAfter(s, f, code, 2) lets two calls pass, and the third returns code.
        if (planned.skip > 0) {
            --planned.skip;
            return kNoErr;
        }
        ASErr const code = planned.code;
        if (!planned.always) mInjected.erase(injected);
        return code;
    }
    return kNoErr;
}

void Host::record(char const* suite, char const* function, ASErr result)
{
    if (mRecordingCalls) mCalls.push_back({suite, function, result});
}

} // namespace Nimbrel::HostSim
