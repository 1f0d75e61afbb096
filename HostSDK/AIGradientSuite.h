// Gradients: their stops, first stop first. A stop's colour may be another gradient (never the gradient
// itself). A stale or null gradient, or a bad index, answers kBadParameterErr.
// Name, version and pointer: HostSDK/SuiteCatalog.h. Functions are appended at the end of the list.
#pragma once

#include "HostSDK/AIColor.h"
#include "HostSDK/SuiteCatalog.h"
#include "HostSDK/SuiteMacros.h"

struct AIGradientStop {
    // Where the stop lies along the gradient, 0..100, and where the blend to the next stop is halfway.
    AIReal rampPoint;
    AIReal midPoint;
    AIColor color;
};

#define AIGradientSuite_FUNCTIONS(X) \
    X(GetGradientStopCount, (AIGradientHandle gradient, ASInt16* count)) \
    X(GetNthGradientStop, (AIGradientHandle gradient, ASInt16 index, AIGradientStop* stop))
HOSTSDK_DEFINE_SUITE(AIGradientSuite)
