// The host's colour records: one kind code and the values of that kind, as every paint suite hands them over,
// and the handles of the document objects a colour may refer to (custom colours, gradients, patterns).
// Values are fractions 0..1 (grey and four-colour: ink amounts, 0 = white; three-colour: light, 1 = white). A
// custom colour's tint runs the other way: 0 is the full colour, 1 white.
// Handles belong to the document that made them and go stale when it closes; the host answers such a handle
// with kBadParameterErr.
#pragma once

#include "HostSDK/ASTypes.h"

typedef struct _t_AICustomColor* AICustomColorHandle;
typedef struct _t_AIGradient* AIGradientHandle;
typedef struct _t_AIPattern* AIPatternHandle;

// The kind of a colour record, with the host's codes. Codes above kNoneColor are kinds this interface does not
// describe further; the host hands them over with no values.
typedef ASInt16 AIColorTag;
enum : AIColorTag {
    kGrayColor = 0,
    kFourColor = 1,
    kPattern = 2,
    kCustomColor = 3,
    kGradient = 4,
    kThreeColor = 5,
    kNoneColor = 6,
    kAdvanceColor = 7,
};

struct AIGrayColorStyle {
    AIReal gray;
};
struct AIFourColorStyle {
    AIReal cyan, magenta, yellow, black;
};
struct AIThreeColorStyle {
    AIReal red, green, blue;
};
struct AILabColorStyle {
    AIReal l, a, b;
};
struct AICustomColorStyle {
    AICustomColorHandle color;
    // The host's tint: 0 full colour, 1 white.
    AIReal tint;
};
struct AIGradientStyle {
    AIGradientHandle gradient;
};
struct AIPatternStyle {
    AIPatternHandle pattern;
};

union AIColorUnion {
    AIGrayColorStyle g;
    AIFourColorStyle f;
    AIThreeColorStyle rgb;
    AICustomColorStyle c;
    AIGradientStyle b;
    AIPatternStyle p;
};

struct AIColor {
    AIColorTag kind;
    AIColorUnion c;
};
