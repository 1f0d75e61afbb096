// How a suite is written down. A suite is a C struct of function pointers; each suite header lists its
// functions once, as an X-macro named after the struct with "_FUNCTIONS" appended:
//
//   #define AIExampleSuite_FUNCTIONS(X) <backslash>
//       X(DoThing, (AIExampleHandle thing, ASInt32 how)) <backslash>
//       X(GetThing, (AIExampleHandle thing, ASInt32* out))
//   HOSTSDK_DEFINE_SUITE(AIExampleSuite)
//
// Every suite function answers ASErr and hands results back through out-parameters, so the same list gives the
// struct here and, in the simulated host, a table whose every function answers "not implemented". New functions
// are appended at the end of the list (the order is the table's layout). The suite's name and version constants
// (kAIExampleSuite, kAIExampleSuiteVersion) and its process-wide pointer live in HostSDK/SuiteCatalog.h.
#pragma once

#include "HostSDK/ASTypes.h"

#define HOSTSDK_SUITE_FUNCTION_POINTER(name, params) ASErr(*name) params;

#define HOSTSDK_DEFINE_SUITE(Suite)                                                                      \
    struct Suite {                                                                                       \
        Suite##_FUNCTIONS(HOSTSDK_SUITE_FUNCTION_POINTER)                                                \
    };
