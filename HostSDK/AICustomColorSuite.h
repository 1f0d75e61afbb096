// Custom colours (swatch colours) of the current document: a name, the colour's own values in one of four
// kinds, and flags telling a spot colour, the registration colour or a process colour.
// Names cross as Unicode strings; out-strings are existing strings whose content the host replaces.
// GetCustomColorByName answers kNoErr and a null handle when the document has no colour of that name. A stale
// or null handle answers kBadParameterErr; NewCustomColor refuses an empty name or one already taken. Without a
// current document the calls that need one answer kNoDocumentErr.
// Name, version and pointer: HostSDK/SuiteCatalog.h. Functions are appended at the end of the list.
#pragma once

#include "HostSDK/AIColor.h"
#include "HostSDK/SuiteCatalog.h"
#include "HostSDK/SuiteMacros.h"

typedef ASInt16 AICustomColorTag;
enum : AICustomColorTag {
    kCustomFourColor = 0,
    kCustomThreeColor = 1,
    kCustomLabColor = 2,
    kCustomGrayColor = 3,
};

union AICustomColorUnion {
    AIFourColorStyle f;
    AIThreeColorStyle rgb;
    AILabColorStyle lab;
    AIGrayColorStyle gray;
};

// Flags of a custom colour: 0 a process colour, or the bits below. Both bits together is no kind the host
// distinguishes; it is treated as a process colour.
typedef ASInt32 AICustomColorFlags;
enum : AICustomColorFlags {
    kCustomSpotColor = 1,
    kCustomRegistrationColor = 2,
};

struct AICustomColor {
    AICustomColorTag kind;
    AICustomColorUnion c;
    AICustomColorFlags flag;
};

#define AICustomColorSuite_FUNCTIONS(X) \
    X(NewCustomColor, (AICustomColor const* color, AIUnicodeStringRef name, AICustomColorHandle* customColor)) \
    X(GetCustomColor, (AICustomColorHandle customColor, AICustomColor* color)) \
    X(SetCustomColor, (AICustomColorHandle customColor, AICustomColor const* color)) \
    X(GetCustomColorName, (AICustomColorHandle customColor, AIUnicodeStringRef name)) \
    X(CountCustomColors, (ASInt32* count)) \
    X(GetNthCustomColor, (ASInt32 index, AICustomColorHandle* customColor)) \
    X(GetCustomColorByName, (AIUnicodeStringRef name, AICustomColorHandle* customColor))
HOSTSDK_DEFINE_SUITE(AICustomColorSuite)
