// The stub table of a suite: made from the suite's function list (HostSDK/SuiteMacros.h), every function
// records the call with the host and answers kNotImplementedByHostErr. The simulated host starts with one for
// every suite of the interface; an implementation replaces it (see Host.h).
#pragma once

#include "HostSim/Host.h"

// One stub function, naming its suite (StubSuite, the local class of HOSTSIM_STUB_TABLE) and itself.
#define HOSTSIM_STUB_FUNCTION(function, params)                                                          \
    +[] params -> ASErr { return ::Nimbrel::HostSim::Host::answerNotImplemented(StubSuite::name(), #function); },

// The address of a static stub table of `Suite`, whose calls are recorded under `suiteName`.
#define HOSTSIM_STUB_TABLE(Suite, suiteName)                                                             \
    ([]() -> Suite const* {                                                                              \
        struct StubSuite {                                                                               \
            static char const* name() { return suiteName; }                                              \
        };                                                                                               \
        static Suite const table = {Suite##_FUNCTIONS(HOSTSIM_STUB_FUNCTION)};                           \
        return &table;                                                                                   \
    }())
