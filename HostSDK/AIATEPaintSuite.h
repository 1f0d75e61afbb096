// Paint between text and art: character features as a path style and back, and colours as the text engine's
// application paints and back.
// GetAIPathStyle: the fill is painted when the features assign the fill on, the stroke likewise; colours,
// overprints and the stroke width come from the features where assigned (an unassigned colour is no paint,
// an unassigned overprint false, an unassigned width 1 point); everything else is the host's default.
// GetCharFeatures: assigns fill and stroke on or off, the colours of the painted ones, both overprints and the
// stroke width of the style to the features. GetATEApplicationPaint hands over one reference that the caller gives back.
// Stale references and colours referring to stale custom colours or gradients answer kBadParameterErr.
// Name, version and pointer: HostSDK/SuiteCatalog.h. Functions are appended at the end of the list.
#pragma once

#include "HostSDK/AIPathStyleSuite.h"
#include "HostSDK/ATETypes.h"
#include "HostSDK/SuiteCatalog.h"
#include "HostSDK/SuiteMacros.h"

#define AIATEPaintSuite_FUNCTIONS(X) \
    X(GetAIPathStyle, (ATECharFeaturesRef features, AIPathStyle* style)) \
    X(GetCharFeatures, (AIPathStyle const* style, ATECharFeaturesRef features)) \
    X(GetAIColor, (ATEApplicationPaintRef paint, AIColor* color)) \
    X(GetATEApplicationPaint, (AIColor const* color, ATEApplicationPaintRef* paint))
HOSTSDK_DEFINE_SUITE(AIATEPaintSuite)
