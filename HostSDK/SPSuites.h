// The host's list of suites that plug-ins add for one another: a plug-in adds a table of its own functions
// under a name and version, and any plug-in then acquires it like a host suite (through the basic suite or
// here), and releases it through the basic suite's ReleaseSuite.
// AddSuite refuses (kBadParameterErr) a null name or table, an unknown plug-in, and a name and version the host
// already offers; the table must stay valid as long as the adding plug-in is loaded. AcquireSuite answers
// kSuiteNotFoundErr for a name or API version nobody added.
// Name, version and pointer: HostSDK/SuiteCatalog.h.
#pragma once

#include "HostSDK/SuiteCatalog.h"
#include "HostSDK/SuiteMacros.h"

// A list of suites; null for the host's own list, the only one there is.
typedef struct _t_SPSuiteList* SPSuiteListRef;
// The host's record of one added suite.
typedef struct _t_SPSuite* SPSuiteRef;

#define SPSuitesSuite_FUNCTIONS(X)                                                                       \
    X(AddSuite, (SPSuiteListRef suiteList, SPPluginRef host, char const* name, ASInt32 apiVersion,       \
                 ASInt32 internalVersion, void const* suiteProcs, SPSuiteRef* suite))                    \
    X(AcquireSuite, (SPSuiteListRef suiteList, char const* name, ASInt32 apiVersion, ASInt32 internalVersion, \
                     void const** suiteProcs))
HOSTSDK_DEFINE_SUITE(SPSuitesSuite)
