// Dictionaries: counted references to key -> typed entry tables, kept by documents and art objects.
// A new or cloned dictionary, and a dictionary or array read from an entry, come with a reference for the
// caller, who releases it. Storing a dictionary or array shares it: the entry takes a reference of its own.
// Reading a missing key answers kNoSuchKeyErr; a null or stale reference kBadParameterErr. String entries are
// handed out as a pointer valid until the entry changes.
// Name, version and pointer: HostSDK/SuiteCatalog.h. Functions are appended at the end of the list.
#pragma once

#include "HostSDK/AIDocumentTypes.h"
#include "HostSDK/SuiteCatalog.h"
#include "HostSDK/SuiteMacros.h"

#define AIDictionarySuite_FUNCTIONS(X) \
    X(CreateDictionary, (AIDictionaryRef* dictionary)) \
    X(AddRef, (AIDictionaryRef dictionary)) \
    X(Release, (AIDictionaryRef dictionary)) \
    X(Clone, (AIDictionaryRef source, AIDictionaryRef* copy)) \
    X(Copy, (AIDictionaryRef target, AIDictionaryRef source)) \
    X(Key, (char const* text, AIDictKey* key)) \
    X(GetKeyString, (AIDictKey key, char const** text)) \
    X(Size, (AIDictionaryRef dictionary, ASInt32* count)) \
    X(Begin, (AIDictionaryRef dictionary, AIDictionaryIterator* iterator)) \
    X(GetEntryType, (AIDictionaryRef dictionary, AIDictKey key, AIEntryType* type)) \
    X(DeleteEntry, (AIDictionaryRef dictionary, AIDictKey key)) \
    X(GetIntegerEntry, (AIDictionaryRef dictionary, AIDictKey key, ASInt32* value)) \
    X(SetIntegerEntry, (AIDictionaryRef dictionary, AIDictKey key, ASInt32 value)) \
    X(GetBooleanEntry, (AIDictionaryRef dictionary, AIDictKey key, ASBoolean* value)) \
    X(SetBooleanEntry, (AIDictionaryRef dictionary, AIDictKey key, ASBoolean value)) \
    X(GetRealEntry, (AIDictionaryRef dictionary, AIDictKey key, AIReal* value)) \
    X(SetRealEntry, (AIDictionaryRef dictionary, AIDictKey key, AIReal value)) \
    X(GetStringEntry, (AIDictionaryRef dictionary, AIDictKey key, char const** value)) \
    X(SetStringEntry, (AIDictionaryRef dictionary, AIDictKey key, char const* value)) \
    X(GetUnicodeStringEntry, (AIDictionaryRef dictionary, AIDictKey key, AIUnicodeStringRef value)) \
    X(SetUnicodeStringEntry, (AIDictionaryRef dictionary, AIDictKey key, AIUnicodeStringRef value)) \
    X(GetDictEntry, (AIDictionaryRef dictionary, AIDictKey key, AIDictionaryRef* value)) \
    X(SetDictEntry, (AIDictionaryRef dictionary, AIDictKey key, AIDictionaryRef value)) \
    X(GetArrayEntry, (AIDictionaryRef dictionary, AIDictKey key, AIArrayRef* value)) \
    X(SetArrayEntry, (AIDictionaryRef dictionary, AIDictKey key, AIArrayRef value)) \
    X(GetBinaryEntry, (AIDictionaryRef dictionary, AIDictKey key, void* data, ASInt32* size)) \
    X(SetBinaryEntry, (AIDictionaryRef dictionary, AIDictKey key, void const* data, ASInt32 size))
HOSTSDK_DEFINE_SUITE(AIDictionarySuite)
