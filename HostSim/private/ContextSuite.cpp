// The application context ("AI Context Suite"): pushes and pops, strictly nested.
#include "HostSDK/AIContextSuite.h"
#include "HostSim/Host.h"

#include <vector>

namespace Nimbrel::HostSim {
namespace {

// Each pushed handle maps to the plug-in that pushed it, and `stack` keeps the handles in push
// order, so a pop can be checked against the innermost one.
struct Contexts : Service {
    HandleTable<AIAppContextHandle, SPPluginRef> contexts;
    std::vector<AIAppContextHandle> stack;
};

ASErr PushAppContext(SPPluginRef self, AIAppContextHandle* context)
{
    return Host::call(
        kAIContextSuite, "PushAppContext",
        [&](Host& host) -> ASErr {
            // An unknown plug-in is refused before the output pointer is checked, so a bad plug-in
            // with a null `context` gets kBadHandleErr.
            if (host.findPlugin(self) == nullptr) return kBadHandleErr;
            if (context == nullptr) return kBadParameterErr;
            auto& contexts = host.service<Contexts>();
            *context = contexts.contexts.add(self);
            contexts.stack.push_back(*context);
            host.pushContext();
            return kNoErr;
        },
        Host::kAnyTime);
}

// Only the innermost context can be popped.
ASErr PopAppContext(AIAppContextHandle context)
{
    return Host::call(
        kAIContextSuite, "PopAppContext",
        [&](Host& host) -> ASErr {
            auto& contexts = host.service<Contexts>();
            // A handle that is not on top (one already popped, never pushed, or pushed earlier) is
            // refused, leaving the stack and the host's context unchanged.
            if (contexts.stack.empty() || contexts.stack.back() != context) return kBadHandleErr;
            contexts.stack.pop_back();
            contexts.contexts.remove(context);
            // Each popContext matches the pushContext of the same handle's push, so the host's
            // nesting stays in step with `stack`.
            host.popContext();
            return kNoErr;
        },
        Host::kAnyTime);
}

AIContextSuite const kTable = {PushAppContext, PopAppContext};

void install(Host& host) { host.suites().add(kAIContextSuite, kAIContextSuiteVersion, &kTable); }
HOSTSIM_SUITE_PROVIDER(install)

} // namespace
} // namespace Nimbrel::HostSim
