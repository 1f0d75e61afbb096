// Access to plug-ins: keeps a plug-in loaded while an access reference to it is held.
// Name, version and pointer: HostSDK/SuiteCatalog.h. Functions are appended at the end of the list.
#pragma once

#include "HostSDK/SuiteCatalog.h"
#include "HostSDK/SuiteMacros.h"

#define SPAccessSuite_FUNCTIONS(X) \
    X(AcquirePlugin, (SPPluginRef plugin, SPAccessRef* access)) \
    X(ReleasePlugin, (SPAccessRef access))
HOSTSDK_DEFINE_SUITE(SPAccessSuite)
