// Transparency of an object: blending mode (0 normal), opacity (0..1) and knockout of its group.
// A stale or null art handle answers kBadParameterErr, as do an opacity outside 0..1 and a negative mode.
// Name, version and pointer: HostSDK/SuiteCatalog.h. Functions are appended at the end of the list.
#pragma once

#include "HostSDK/AIDocumentTypes.h"
#include "HostSDK/SuiteCatalog.h"
#include "HostSDK/SuiteMacros.h"

typedef ASInt32 AIBlendingMode;
enum : AIBlendingMode { kAINormalBlendingMode = 0 };

#define AIBlendStyleSuite_FUNCTIONS(X) \
    X(GetBlendingMode, (AIArtHandle art, AIBlendingMode* mode)) \
    X(SetBlendingMode, (AIArtHandle art, AIBlendingMode mode)) \
    X(GetOpacity, (AIArtHandle art, AIReal* opacity)) \
    X(SetOpacity, (AIArtHandle art, AIReal opacity)) \
    X(GetKnockout, (AIArtHandle art, ASBoolean* knockout)) \
    X(SetKnockout, (AIArtHandle art, ASBoolean knockout))
HOSTSDK_DEFINE_SUITE(AIBlendStyleSuite)
