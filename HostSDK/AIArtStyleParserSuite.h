// The host's AI Art Style Parser Suite (its functions are added as the plug-in comes to use them).
// Name, version and pointer: HostSDK/SuiteCatalog.h. Functions are appended at the end of the list.
#pragma once

#include "HostSDK/SuiteCatalog.h"
#include "HostSDK/SuiteMacros.h"

#define AIArtStyleParserSuite_FUNCTIONS(X)
HOSTSDK_DEFINE_SUITE(AIArtStyleParserSuite)
