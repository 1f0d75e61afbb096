// What placed, foreign and plug-in objects paint with inside: GetFOContentInfo hands each piece of content
// information whose category bit is set in `categories` (bit n for category n) to `callback`, together with
// `data`. A non-zero answer of the callback ends the walk and is the call's answer. An object without such
// content delivers nothing. A stale or null handle answers kBadParameterErr.
// Name, version and pointer: HostSDK/SuiteCatalog.h. Functions are appended at the end of the list.
#pragma once

#include "HostSDK/AIDocumentTypes.h"
#include "HostSDK/AIColor.h"
#include "HostSDK/SuiteCatalog.h"
#include "HostSDK/SuiteMacros.h"

// Categories: the process plates used (`info` points to four bytes, cyan, magenta, yellow, black, each 1 when
// the plate is used, else 0), and one spot colour used (`info` points to its AICustomColorHandle).
enum : ASInt32 {
    kAIFOContentProcessPlates = 3,
    kAIFOContentSpotColor = 8,
};

typedef ASErr (*AIFOContentInfoProc)(ASInt32 category, void const* info, void* data);

#define AIFOConversionSuite_FUNCTIONS(X) \
    X(GetFOContentInfo, (AIArtHandle art, ASInt32 categories, AIFOContentInfoProc callback, void* data))
HOSTSDK_DEFINE_SUITE(AIFOConversionSuite)
