// The host's AI FO Conversion Suite (its functions are added as the plug-in comes to use them).
// Name, version and pointer: HostSDK/SuiteCatalog.h. Functions are appended at the end of the list.
#pragma once

#include "HostSDK/SuiteCatalog.h"
#include "HostSDK/SuiteMacros.h"

#define AIFOConversionSuite_FUNCTIONS(X)
HOSTSDK_DEFINE_SUITE(AIFOConversionSuite)
