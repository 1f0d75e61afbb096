#include "HostSim/private/StubSuites.h"

#include "HostSDK/AllSuites.h"
#include "HostSim/Host.h"

namespace Nimbrel::HostSim {

// One stub function: answers "not implemented" naming its suite (StubSuite, a local class of the expansion
// below) and itself.
#define HOSTSIM_STUB_FUNCTION(function, params)                                                          \
    +[] params -> ASErr { return Host::answerNotImplemented(StubSuite::name(), #function); },

// The stub table of one suite, made from the suite's function list and added to the registry.
#define HOSTSIM_ADD_STUB(Suite, pointer, suiteName, version)                                             \
    {                                                                                                    \
        struct StubSuite {                                                                               \
            static char const* name() { return suiteName; }                                              \
        };                                                                                               \
        static Suite const table = {Suite##_FUNCTIONS(HOSTSIM_STUB_FUNCTION)};                           \
        registry.addStub(k##Suite, k##Suite##Version, &table);                                           \
    }
#define HOSTSIM_ADD_ATE_STUB(name, version) HOSTSIM_ADD_STUB(ATE##name##Suite, s##name, "ATE " #name " Suite", version)

void addStubSuites(SuiteRegistry& registry)
{
    HOSTSDK_BASIC_SUITES(HOSTSIM_ADD_STUB)
    HOSTSDK_AI_SUITES(HOSTSIM_ADD_STUB)
    HOSTSDK_ATE_SUITES(HOSTSIM_ADD_ATE_STUB)
}

} // namespace Nimbrel::HostSim
