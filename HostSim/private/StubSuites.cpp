/*
 * Gives every suite named in the SDK's basic, AI and ATE suite lists a stub table in the registry,
 * so each can be acquired before or without a real implementation. Each stub is registered under
 * the suite's own name and version constants; the macros' `pointer` and `version` arguments are
 * unused.
 */
#include "HostSim/private/StubSuites.h"

#include "HostSDK/AllSuites.h"
#include "HostSim/StubSuite.h"

namespace Nimbrel::HostSim {

#define HOSTSIM_ADD_STUB(Suite, pointer, suiteName, version)                                             \
    registry.addStub(k##Suite, k##Suite##Version, HOSTSIM_STUB_TABLE(Suite, suiteName));
// ATE suites are spelled ATE<name>Suite, and their stub is labelled "ATE <name> Suite".
#define HOSTSIM_ADD_ATE_STUB(name, version) HOSTSIM_ADD_STUB(ATE##name##Suite, s##name, "ATE " #name " Suite", version)

void addStubSuites(SuiteRegistry& registry)
{
    HOSTSDK_BASIC_SUITES(HOSTSIM_ADD_STUB)
    HOSTSDK_AI_SUITES(HOSTSIM_ADD_STUB)
    HOSTSDK_ATE_SUITES(HOSTSIM_ADD_ATE_STUB)
}

} // namespace Nimbrel::HostSim
