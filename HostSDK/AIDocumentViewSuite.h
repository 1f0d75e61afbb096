// Document views: conversions between artwork and view coordinates (a null view is the current one).
// Name, version and pointer: HostSDK/SuiteCatalog.h. Functions are appended at the end of the list.
#pragma once

#include "HostSDK/SuiteCatalog.h"
#include "HostSDK/SuiteMacros.h"

#define AIDocumentViewSuite_FUNCTIONS(X) \
    X(ArtworkPointToViewPoint, (AIDocumentViewHandle view, AIRealPoint const* artwork, AIPoint* point))
HOSTSDK_DEFINE_SUITE(AIDocumentViewSuite)
