// The host's AI Text Frame Suite (its functions are added as the plug-in comes to use them).
// Name, version and pointer: HostSDK/SuiteCatalog.h. Functions are appended at the end of the list.
#pragma once

#include "HostSDK/SuiteCatalog.h"
#include "HostSDK/SuiteMacros.h"

#define AITextFrameSuite_FUNCTIONS(X)
HOSTSDK_DEFINE_SUITE(AITextFrameSuite)
