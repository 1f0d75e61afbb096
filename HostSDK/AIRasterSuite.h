// The host's AI Raster Suite (its functions are added as the plug-in comes to use them).
// Name, version and pointer: HostSDK/SuiteCatalog.h. Functions are appended at the end of the list.
#pragma once

#include "HostSDK/SuiteCatalog.h"
#include "HostSDK/SuiteMacros.h"

#define AIRasterSuite_FUNCTIONS(X)
HOSTSDK_DEFINE_SUITE(AIRasterSuite)
