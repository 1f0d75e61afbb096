// The host's well-known folders.
// Name, version and pointer: HostSDK/SuiteCatalog.h. Functions are appended at the end of the list.
#pragma once

#include "HostSDK/SuiteCatalog.h"
#include "HostSDK/SuiteMacros.h"

// The folders the host can name.
typedef ASInt32 AIFolderType;
enum : AIFolderType {
    // The host application's frameworks, among them the panel runtime library.
    kAIApplicationFrameworksFolderType = 1,
};

// FindFolder sets `folder` (an existing path) to the folder of that type, creating it first when asked to.
#define AIFoldersSuite_FUNCTIONS(X) \
    X(FindFolder, (AIFolderType type, ASBoolean createFolder, AIFilePathRef folder))
HOSTSDK_DEFINE_SUITE(AIFoldersSuite)
