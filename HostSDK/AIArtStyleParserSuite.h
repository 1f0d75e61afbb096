// The art style parser: takes an art style apart into its paint fields, topmost field first, lets fills and
// strokes be read and changed, and makes a new style of the changed fields.
// A parser is made with NewParser and given back with DisposeParser; a field is valid while its parser lives
// and has not parsed another style. GetFill and GetStroke answer kBadParameterErr for a field of the other
// kind; so does every call with a stale or null parser, field or style, or a bad index.
// The paint data record carries the placement of gradient and pattern paint; the host reads it only where a
// field holds such paint and leaves it alone otherwise.
// Name, version and pointer: HostSDK/SuiteCatalog.h. Functions are appended at the end of the list.
#pragma once

#include "HostSDK/AIArtStyleSuite.h"
#include "HostSDK/AIPathStyleSuite.h"
#include "HostSDK/SuiteCatalog.h"
#include "HostSDK/SuiteMacros.h"

typedef struct _t_AIStyleParser* AIStyleParser;
typedef struct _t_AIParserPaintField* AIParserPaintField;

struct AIArtStylePaintData {
    AIReal values[8];
};

#define AIArtStyleParserSuite_FUNCTIONS(X) \
    X(NewParser, (AIStyleParser* parser)) \
    X(DisposeParser, (AIStyleParser parser)) \
    X(ParseStyle, (AIStyleParser parser, AIArtStyleHandle style)) \
    X(CountPaintFields, (AIStyleParser parser, ASInt32* count)) \
    X(GetNthPaintField, (AIStyleParser parser, ASInt32 index, AIParserPaintField* field)) \
    X(IsFill, (AIParserPaintField field, ASBoolean* fill)) \
    X(IsStroke, (AIParserPaintField field, ASBoolean* stroke)) \
    X(GetFill, (AIParserPaintField field, AIFillStyle* fill, AIArtStylePaintData* paintData)) \
    X(GetStroke, (AIParserPaintField field, AIStrokeStyle* stroke, AIArtStylePaintData* paintData)) \
    X(SetFill, (AIParserPaintField field, AIFillStyle const* fill, AIArtStylePaintData const* paintData)) \
    X(SetStroke, (AIParserPaintField field, AIStrokeStyle const* stroke, AIArtStylePaintData const* paintData)) \
    X(CreateNewStyle, (AIStyleParser parser, AIArtStyleHandle* style))
HOSTSDK_DEFINE_SUITE(AIArtStyleParserSuite)
