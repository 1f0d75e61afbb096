// The artboards of the current document: a list (count, active index) and the properties of one artboard
// (name, position rectangle in points, ruler origin). Lists and properties are made by the host and given back
// by the caller; see HostSDK/AIArtboards.h for the wrappers.
// Name, version and pointer: HostSDK/SuiteCatalog.h. Functions are appended at the end of the list.
#pragma once

#include "HostSDK/AIDocumentTypes.h"
#include "HostSDK/SuiteCatalog.h"
#include "HostSDK/SuiteMacros.h"

#define AIArtboardSuite_FUNCTIONS(X) \
    X(GetArtboardList, (AIArtboardListRef* list)) \
    X(ReleaseArtboardList, (AIArtboardListRef list)) \
    X(GetArtboardCount, (AIArtboardListRef list, ASInt32* count)) \
    X(GetActiveArtboardIndex, (AIArtboardListRef list, ASInt32* index)) \
    X(NewArtboardProperties, (AIArtboardPropertiesRef* properties)) \
    X(DisposeArtboardProperties, (AIArtboardPropertiesRef properties)) \
    X(GetArtboardProperties, (AIArtboardListRef list, ASInt32 index, AIArtboardPropertiesRef properties)) \
    X(GetArtboardName, (AIArtboardPropertiesRef properties, AIUnicodeStringRef name)) \
    X(GetArtboardPosition, (AIArtboardPropertiesRef properties, AIDoubleRect* rect)) \
    X(GetArtboardRulerOrigin, (AIArtboardPropertiesRef properties, AIRealPoint* origin))
HOSTSDK_DEFINE_SUITE(AIArtboardSuite)
