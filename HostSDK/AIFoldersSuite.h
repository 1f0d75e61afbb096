// The host's well-known folders.
// Name, version and pointer: HostSDK/SuiteCatalog.h. Functions are appended at the end of the list.
#pragma once

#include "HostSDK/SuiteCatalog.h"
#include "HostSDK/SuiteMacros.h"

#define AIFoldersSuite_FUNCTIONS(X)
HOSTSDK_DEFINE_SUITE(AIFoldersSuite)
