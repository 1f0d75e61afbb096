// The host's preference file: typed values under a prefix and a key. A missing value answers NOKY. Out-strings are existing Unicode strings whose content the host replaces.
// Name, version and pointer: HostSDK/SuiteCatalog.h. Functions are appended at the end of the list.
#pragma once

#include "HostSDK/SuiteCatalog.h"
#include "HostSDK/SuiteMacros.h"

#define AIPreferenceSuite_FUNCTIONS(X) \
    X(GetUnicodeStringPreference, (char const* prefix, char const* key, AIUnicodeStringRef value)) \
    X(PutUnicodeStringPreference, (char const* prefix, char const* key, AIUnicodeStringRef value)) \
    X(GetIntegerPreference, (char const* prefix, char const* key, ASInt32* value)) \
    X(PutIntegerPreference, (char const* prefix, char const* key, ASInt32 value)) \
    X(GetRealPreference, (char const* prefix, char const* key, AIReal* value)) \
    X(PutRealPreference, (char const* prefix, char const* key, AIReal value)) \
    X(GetBooleanPreference, (char const* prefix, char const* key, ASBoolean* value)) \
    X(PutBooleanPreference, (char const* prefix, char const* key, ASBoolean value))
HOSTSDK_DEFINE_SUITE(AIPreferenceSuite)
