// Host file paths: made, copied and disposed of by handle, read and written as file URLs or platform specifications. Out-strings are existing Unicode strings whose content the host replaces.
// Name, version and pointer: HostSDK/SuiteCatalog.h. Functions are appended at the end of the list.
#pragma once

#include "HostSDK/SuiteCatalog.h"
#include "HostSDK/SuiteMacros.h"

#define AIFilePathSuite_FUNCTIONS(X) \
    X(NewFilePath, (AIFilePathRef* path)) \
    X(DisposeFilePath, (AIFilePathRef path)) \
    X(CopyFilePath, (AIFilePathRef source, AIFilePathRef target)) \
    X(SetFromPlatformSpecification, (AIFilePathRef path, SPPlatformFileSpecification const* file)) \
    X(GetAsPlatformSpecification, (AIFilePathRef path, SPPlatformFileSpecification* file)) \
    X(SetFromURL, (AIFilePathRef path, AIUnicodeStringRef url)) \
    X(GetAsURL, (AIFilePathRef path, AIUnicodeStringRef url)) \
    X(IsEmpty, (AIFilePathRef path, ASBoolean* empty)) \
    X(IsEqual, (AIFilePathRef first, AIFilePathRef second, ASBoolean* equal))
HOSTSDK_DEFINE_SUITE(AIFilePathSuite)
