// Path styles: how an object is filled and stroked (colour, overprint, stroke width, dash, caps, joins, miter
// limit) with its clip and even-odd flags. Lengths are points.
// GetPathStyle reads an object's style; SetPathStyle replaces it and drops the object's art style, so the
// object is painted by this style alone. A stale or null art handle, or a colour referring to a stale custom
// colour or gradient, answers kBadParameterErr.
// Name, version and pointer: HostSDK/SuiteCatalog.h. Functions are appended at the end of the list.
#pragma once

#include "HostSDK/AIDocumentTypes.h"
#include "HostSDK/AIColor.h"
#include "HostSDK/SuiteCatalog.h"
#include "HostSDK/SuiteMacros.h"

struct AIFillStyle {
    AIColor color;
    ASBoolean overprint;
};

// A dash pattern: `length` entries of `array` (0 is a solid line) starting at `offset`.
inline constexpr ASInt16 kMaxDashComponents = 6;
struct AIDashStyle {
    ASInt16 length;
    AIReal offset;
    AIReal array[kMaxDashComponents];
};

typedef ASInt16 AILineCap;
enum : AILineCap { kAIButtCap = 0, kAIRoundCap = 1, kAIProjectingCap = 2 };
typedef ASInt16 AILineJoin;
enum : AILineJoin { kAIMiterJoin = 0, kAIRoundJoin = 1, kAIBevelJoin = 2 };

struct AIStrokeStyle {
    AIColor color;
    ASBoolean overprint;
    AIReal width;
    AIDashStyle dash;
    AILineCap cap;
    AILineJoin join;
    AIReal miterLimit;
};

struct AIPathStyle {
    ASBoolean fillPaint;
    ASBoolean strokePaint;
    AIFillStyle fill;
    AIStrokeStyle stroke;
    ASBoolean clip;
    ASBoolean lockClip;
    ASBoolean evenodd;
    AIReal resolution;
};

#define AIPathStyleSuite_FUNCTIONS(X) \
    X(GetPathStyle, (AIArtHandle art, AIPathStyle* style)) \
    X(SetPathStyle, (AIArtHandle art, AIPathStyle const* style))
HOSTSDK_DEFINE_SUITE(AIPathStyleSuite)
