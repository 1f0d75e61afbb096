// The simulated host application: the process-wide stand-in for the host that loads plug-ins, sends them their
// messages and answers their suite calls. Tests make one Host, load a plug-in into it, drive it and read back
// what the plug-in asked of the host.
//
// One Host at a time: the constructor makes it the current host (Host::current()), which every suite function
// reaches, and throws std::logic_error while another one lives. Everything the host hands out (suite tables,
// handles, strings) stays valid until the Host is destroyed; loaded plug-in libraries are closed then.
//
// The host is strict, so that a plug-in's fault shows as a failed call:
// - every suite call before any plug-in was started answers kHostNotReadyErr;
// - a call outside any host message and outside a pushed application context is recorded
//   (contextViolations()) and, in strict mode (the default), answered kHostNotReadyErr;
// - a null, stale or foreign handle answers kBadHandleErr; an unknown suite name or version kSuiteNotFoundErr;
// - failNext() makes the next call of one suite function answer a given code (refused registrations);
// - a C++ exception that leaves a plug-in's entry point is caught here, recorded (escapedExceptions()) and
//   answered kHostInternalErr: in a real host it would be a crash.
//
// Adding a suite implementation: write a file of your own, HostSim/private/<Area>.cpp, list it in
// HostSim/CMakeLists.txt and register the table from an installer:
//
//   namespace {
//   ASErr GetThing(AIExampleHandle thing, ASInt32* out)
//   {
//       return Host::call(kAIExampleSuite, "GetThing", [&](Host& host) -> ASErr {
//           auto* value = host.service<Examples>().things.find(thing);  // your own state, a HostSim::Service
//           if (value == nullptr) return kBadHandleErr;
//           *out = *value;
//           return kNoErr;
//       });
//   }
//   AIExampleSuite const kSuite = {GetThing /* every function of the list, in order */};
//   void install(Host& host) { host.suites().add(kAIExampleSuite, kAIExampleSuiteVersion, &kSuite); }
//   HOSTSIM_SUITE_PROVIDER(install)
//   } // namespace
//
// Host::call admits the call (readiness, context, injected failures), turns exceptions into codes (HostError
// carries a code of its own choosing) and records it. State that tests read belongs in a Service class with a
// public header in HostSim/, made on first use by host.service<T>() and destroyed with the host.
#pragma once

#include "HostSDK/SPMessages.h"
#include "HostSim/HandleTable.h"
#include "HostSim/SuiteRegistry.h"

#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <typeindex>
#include <vector>

namespace Nimbrel::HostSim {

class LoadedPlugin;

// Base of the state of one area of the host (menus, notifiers, strings ...).
class Service {
public:
    virtual ~Service() = default;
};

// Thrown inside a suite implementation to answer a code.
class HostError {
public:
    explicit HostError(ASErr code) : mCode(code) {}
    ASErr code() const { return mCode; }

private:
    ASErr mCode;
};

class Host {
public:
    using Installer = void (*)(Host&);
    // Registers an installer that every new Host runs after adding the stub tables (HOSTSIM_SUITE_PROVIDER).
    struct ProviderRegistration {
        explicit ProviderRegistration(Installer installer);
    };

    // How a suite function is admitted.
    enum Admission {
        kInMessageOrContext, // the normal case: inside a host message or a pushed application context
        kAnyTime,            // allowed outside them too (pushing the context itself)
    };

    struct Call {
        std::string suite;
        std::string function;
        ASErr result;
    };

    Host();
    ~Host();
    Host(Host const&) = delete;
    Host& operator=(Host const&) = delete;

    // The living host, or null.
    static Host* current();

    SuiteRegistry& suites() { return mSuites; }
    SPBasicSuite const* basicSuite() const;

    // The state of one area, made on first use.
    template <typename T>
    T& service()
    {
        auto it = mServices.find(std::type_index(typeid(T)));
        if (it == mServices.end()) it = mServices.emplace(std::type_index(typeid(T)), std::make_unique<T>()).first;
        return static_cast<T&>(*it->second);
    }

    // ---- Plug-ins ----
    // Opens the bundle `<Name>.aip` (its library Contents/MacOS/<Name>, which must export PluginMain), taken
    // without closing or repeated slashes and "." steps ("Dir//Name.aip/" is "Dir/Name.aip"): the plug-in's
    // getBundle(). Throws std::runtime_error naming the library when it cannot be opened or has no entry point.
    LoadedPlugin& loadBundle(std::filesystem::path const& bundle);
    // A plug-in linked into the test program; `bundle` is the folder it reports as its own (may be empty).
    LoadedPlugin& loadPlugin(std::string const& name, PluginMainFunction entry, std::filesystem::path const& bundle);
    // The plug-in of a live reference; null otherwise.
    LoadedPlugin* findPlugin(SPPluginRef plugin);
    std::vector<LoadedPlugin*> plugins() const;

    // ---- Calls ----
    template <typename Body>
    static ASErr call(char const* suite, char const* function, Body&& body, Admission admission = kInMessageOrContext) noexcept
    {
        Host* host = current();
        if (host == nullptr) return kHostNotReadyErr;
        ASErr result = host->admit(suite, function, admission);
        if (result == kNoErr) {
            try {
                result = body(*host);
            } catch (HostError const& error) {
                result = error.code();
            } catch (std::bad_alloc const&) {
                result = kOutOfMemoryErr;
            } catch (...) {
                result = kHostInternalErr;
            }
        }
        host->record(suite, function, result);
        return result;
    }
    // What every stub function answers: records "suite/function" and answers kNotImplementedByHostErr.
    static ASErr answerNotImplemented(char const* suite, char const* function) noexcept;

    // The next call of that suite function answers `code` without running.
    void failNext(std::string const& suite, std::string const& function, ASErr code);
    // The call of that suite function that follows `skip` calls that run answers `code` without running; with
    // `always`, that call and every later one do, until clearFailures(). (A host failing part-way through.)
    void failAfter(std::string const& suite, std::string const& function, ASErr code, std::size_t skip,
                   bool always = false);
    // Forgets every planned failure.
    void clearFailures() { mInjected.clear(); }
    // Every admitted or refused suite call, in order.
    std::vector<Call> const& calls() const { return mCalls; }
    // Forgets the calls made so far (long runs, such as benchmarks, that would otherwise keep every one).
    void clearCalls() { mCalls.clear(); }
    // Whether calls are recorded (the default); a long run such as a benchmark may switch it off, so that
    // the host keeps none of the calls it makes.
    void setRecordingCalls(bool recording) { mRecordingCalls = recording; }
    // How many calls of that suite function were made.
    std::size_t countCalls(std::string const& suite, std::string const& function) const;
    // "suite/function" of every call that reached a stub.
    std::vector<std::string> const& notImplementedCalls() const { return mNotImplemented; }
    // What escaped a plug-in's entry point ("caller/selector: text").
    std::vector<std::string> const& escapedExceptions() const { return mEscaped; }
    void recordEscapedException(std::string const& what) { mEscaped.push_back(what); }

    // ---- Readiness and application context ----
    // Whether any plug-in has been sent a message.
    bool isStarted() const { return mStarted; }
    int messageDepth() const { return mMessageDepth; }
    // Whether a plug-in is in a call: handling a message or inside an application context it pushed.
    bool isInPluginCall() const { return mMessageDepth > 0 || mContextDepth > 0; }
    // Where the host has control again after a plug-in's call (a message, a panel runtime listener): when that
    // was the outermost call, sends the notifications posted for its changes (Notifiers::sendPosted).
    void pluginCallReturned();
    int contextDepth() const { return mContextDepth; }
    void setStrict(bool strict) { mStrict = strict; }
    bool isStrict() const { return mStrict; }
    // "suite/function" of every call made outside any message and any pushed context.
    std::vector<std::string> const& contextViolations() const { return mContextViolations; }
    void pushContext() { ++mContextDepth; }
    void popContext() { --mContextDepth; }

    // For the length of a scope the host is inside a message (as while a plug-in handles one).
    class MessageScope {
    public:
        explicit MessageScope(Host& host) : mHost(host)
        {
            mHost.mStarted = true;
            ++mHost.mMessageDepth;
        }
        ~MessageScope() { --mHost.mMessageDepth; }
        MessageScope(MessageScope const&) = delete;
        MessageScope& operator=(MessageScope const&) = delete;

    private:
        Host& mHost;
    };

    HandleTable<SPPluginRef, LoadedPlugin*>& pluginRefs() { return mPluginRefs; }

private:
    ASErr admit(char const* suite, char const* function, Admission admission);
    void record(char const* suite, char const* function, ASErr result);

    SuiteRegistry mSuites;
    std::map<std::type_index, std::unique_ptr<Service>> mServices;
    std::vector<std::unique_ptr<LoadedPlugin>> mPlugins;
    HandleTable<SPPluginRef, LoadedPlugin*> mPluginRefs;
    struct Injected {
        ASErr code;
        std::size_t skip;
        bool always;
    };
    std::map<std::pair<std::string, std::string>, Injected> mInjected;
    std::vector<Call> mCalls;
    std::vector<std::string> mNotImplemented;
    std::vector<std::string> mEscaped;
    std::vector<std::string> mContextViolations;
    bool mRecordingCalls = true;
    bool mStarted = false;
    bool mStrict = true;
    int mMessageDepth = 0;
    int mContextDepth = 0;
};

} // namespace Nimbrel::HostSim

// Registers `installer` (a void(Host&) function of the file) for every new Host. At namespace scope of a .cpp.
#define HOSTSIM_SUITE_PROVIDER(installer)                                                                \
    [[maybe_unused]] ::Nimbrel::HostSim::Host::ProviderRegistration const sHostSimProvider_##installer{installer};
