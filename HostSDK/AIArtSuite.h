// Art objects: their type, their place in the tree (a layer's first art is the layer's own group; siblings run
// from the top down), moving, copying and disposing of them, user attributes, bounds and dictionaries.
// A null or stale handle answers kBadParameterErr, so does a move the host refuses (a layer's own group, an
// object into itself). Next, prior, child and parent answer a null handle when there is none.
// Name, version and pointer: HostSDK/SuiteCatalog.h. Functions are appended at the end of the list.
#pragma once

#include "HostSDK/AIDocumentTypes.h"
#include "HostSDK/SuiteCatalog.h"
#include "HostSDK/SuiteMacros.h"

// An affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
struct AIRealMatrix {
    AIReal a, b, c, d, tx, ty;
};

// Options of GetArtTransformBounds: without kAIVisibleBounds the geometry alone, with it what is painted (a
// stroked object's bounds grow by half its stroke width on every side).
enum : ASInt32 {
    kAIVisibleBounds = 0x0002,
};

#define AIArtSuite_FUNCTIONS(X) \
    X(GetArtType, (AIArtHandle art, ASInt16* type)) \
    X(GetArtParent, (AIArtHandle art, AIArtHandle* parent)) \
    X(GetArtFirstChild, (AIArtHandle art, AIArtHandle* child)) \
    X(GetArtSibling, (AIArtHandle art, AIArtHandle* sibling)) \
    X(GetArtPriorSibling, (AIArtHandle art, AIArtHandle* sibling)) \
    X(GetFirstArtOfLayer, (AILayerHandle layer, AIArtHandle* art)) \
    X(GetLayerOfArt, (AIArtHandle art, AILayerHandle* layer)) \
    X(NewArt, (ASInt16 type, ASInt16 paintOrder, AIArtHandle reference, AIArtHandle* art)) \
    X(DisposeArt, (AIArtHandle art)) \
    X(ReorderArt, (AIArtHandle art, ASInt16 paintOrder, AIArtHandle reference)) \
    X(DuplicateArt, (AIArtHandle art, ASInt16 paintOrder, AIArtHandle reference, AIArtHandle* copy)) \
    X(GetArtUserAttr, (AIArtHandle art, ASInt32 mask, ASInt32* attributes)) \
    X(SetArtUserAttr, (AIArtHandle art, ASInt32 mask, ASInt32 attributes)) \
    X(GetArtBounds, (AIArtHandle art, AIDoubleRect* bounds)) \
    X(HasDictionary, (AIArtHandle art, ASBoolean* has)) \
    X(GetDictionary, (AIArtHandle art, AIDictionaryRef* dictionary)) \
    X(GetArtTransformBounds, (AIArtHandle art, AIRealMatrix const* transform, ASInt32 flags, AIDoubleRect* bounds))
HOSTSDK_DEFINE_SUITE(AIArtSuite)
