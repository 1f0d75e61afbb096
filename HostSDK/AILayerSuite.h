// The top-level layers of the current document, index 0 the topmost: count, look-up, title, visibility,
// insertion (paint orders kAIPlaceAbove/kAIPlaceBelow a reference, kAIPlaceAboveAll/kAIPlaceBelowAll) and
// deletion. Titles travel in existing Unicode strings (the host replaces the out-string's content).
// Name, version and pointer: HostSDK/SuiteCatalog.h. Functions are appended at the end of the list.
#pragma once

#include "HostSDK/AIDocumentTypes.h"
#include "HostSDK/SuiteCatalog.h"
#include "HostSDK/SuiteMacros.h"

#define AILayerSuite_FUNCTIONS(X) \
    X(CountLayers, (ASInt32* count)) \
    X(GetNthLayer, (ASInt32 index, AILayerHandle* layer)) \
    X(GetLayerTitle, (AILayerHandle layer, AIUnicodeStringRef title)) \
    X(SetLayerTitle, (AILayerHandle layer, AIUnicodeStringRef title)) \
    X(GetLayerVisible, (AILayerHandle layer, ASBoolean* visible)) \
    X(SetLayerVisible, (AILayerHandle layer, ASBoolean visible)) \
    X(InsertLayer, (AILayerHandle reference, ASInt16 paintOrder, AILayerHandle* layer)) \
    X(DeleteLayer, (AILayerHandle layer)) \
    X(GetLayerEditable, (AILayerHandle layer, ASBoolean* editable)) \
    X(SetLayerEditable, (AILayerHandle layer, ASBoolean editable))
HOSTSDK_DEFINE_SUITE(AILayerSuite)
