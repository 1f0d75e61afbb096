// Host Unicode strings: made from and read back as text in a character encoding (1 is UTF-8), by handle. Texts that are not valid in their encoding are refused.
// Name, version and pointer: HostSDK/SuiteCatalog.h. Functions are appended at the end of the list.
#pragma once

#include "HostSDK/SuiteCatalog.h"
#include "HostSDK/SuiteMacros.h"

#define AIUnicodeStringSuite_FUNCTIONS(X) \
    X(NewString, (char const* text, ASInt32 length, AICharacterEncoding encoding, AIUnicodeStringRef* string)) \
    X(CopyString, (AIUnicodeStringRef source, AIUnicodeStringRef* string)) \
    X(DisposeString, (AIUnicodeStringRef string)) \
    X(SetText, (AIUnicodeStringRef string, char const* text, ASInt32 length, AICharacterEncoding encoding)) \
    X(GetLength, (AIUnicodeStringRef string, ASInt32* utf16Units)) \
    X(GetText, (AIUnicodeStringRef string, AICharacterEncoding encoding, char* buffer, ASInt32 bufferSize, ASInt32* needed)) \
    X(Compare, (AIUnicodeStringRef first, AIUnicodeStringRef second, ASInt32* order))
HOSTSDK_DEFINE_SUITE(AIUnicodeStringSuite)
