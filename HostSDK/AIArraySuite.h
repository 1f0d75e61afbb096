// Arrays: counted references to index -> typed entry lists, as dictionary entries. Counting as for
// dictionaries. Entries are read and written at existing indexes only (kBadParameterErr otherwise): the array
// grows by InsertEntry (a new entry of unknown type) and shrinks by DeleteEntry.
// Name, version and pointer: HostSDK/SuiteCatalog.h. Functions are appended at the end of the list.
#pragma once

#include "HostSDK/AIDocumentTypes.h"
#include "HostSDK/SuiteCatalog.h"
#include "HostSDK/SuiteMacros.h"

#define AIArraySuite_FUNCTIONS(X) \
    X(CreateArray, (AIArrayRef* array)) \
    X(AddRef, (AIArrayRef array)) \
    X(Release, (AIArrayRef array)) \
    X(Clone, (AIArrayRef source, AIArrayRef* copy)) \
    X(Size, (AIArrayRef array, ASInt32* count)) \
    X(InsertEntry, (AIArrayRef array, ASInt32 index)) \
    X(DeleteEntry, (AIArrayRef array, ASInt32 index)) \
    X(GetEntryType, (AIArrayRef array, ASInt32 index, AIEntryType* type)) \
    X(GetIntegerEntry, (AIArrayRef array, ASInt32 index, ASInt32* value)) \
    X(SetIntegerEntry, (AIArrayRef array, ASInt32 index, ASInt32 value)) \
    X(GetBooleanEntry, (AIArrayRef array, ASInt32 index, ASBoolean* value)) \
    X(SetBooleanEntry, (AIArrayRef array, ASInt32 index, ASBoolean value)) \
    X(GetRealEntry, (AIArrayRef array, ASInt32 index, AIReal* value)) \
    X(SetRealEntry, (AIArrayRef array, ASInt32 index, AIReal value)) \
    X(GetStringEntry, (AIArrayRef array, ASInt32 index, char const** value)) \
    X(GetUnicodeStringEntry, (AIArrayRef array, ASInt32 index, AIUnicodeStringRef value)) \
    X(SetUnicodeStringEntry, (AIArrayRef array, ASInt32 index, AIUnicodeStringRef value)) \
    X(GetDictEntry, (AIArrayRef array, ASInt32 index, AIDictionaryRef* value)) \
    X(SetDictEntry, (AIArrayRef array, ASInt32 index, AIDictionaryRef value)) \
    X(GetArrayEntry, (AIArrayRef array, ASInt32 index, AIArrayRef* value)) \
    X(SetArrayEntry, (AIArrayRef array, ASInt32 index, AIArrayRef value)) \
    X(GetBinaryEntry, (AIArrayRef array, ASInt32 index, void* data, ASInt32* size))
HOSTSDK_DEFINE_SUITE(AIArraySuite)
