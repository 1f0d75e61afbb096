// Art styles: the paint fields an object is painted with when it has more than one fill and stroke, as a
// whole. A style is a value the host owns and never changes; changing an object's paint means setting another
// style (made with the Art Style Parser suite).
// GetArtStyle answers kNoErr and a null style for an object that is painted by its path style alone. A stale
// or null art handle or style answers kBadParameterErr.
// Name, version and pointer: HostSDK/SuiteCatalog.h. Functions are appended at the end of the list.
#pragma once

#include "HostSDK/AIDocumentTypes.h"
#include "HostSDK/SuiteCatalog.h"
#include "HostSDK/SuiteMacros.h"

typedef struct _t_AIArtStyle* AIArtStyleHandle;

#define AIArtStyleSuite_FUNCTIONS(X) \
    X(GetArtStyle, (AIArtHandle art, AIArtStyleHandle* style)) \
    X(SetArtStyle, (AIArtHandle art, AIArtStyleHandle style))
HOSTSDK_DEFINE_SUITE(AIArtStyleSuite)
