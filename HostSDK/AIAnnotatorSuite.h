// Annotators: while active, the host asks them to draw into the document views.
// Name, version and pointer: HostSDK/SuiteCatalog.h. Functions are appended at the end of the list.
#pragma once

#include "HostSDK/SuiteCatalog.h"
#include "HostSDK/SuiteMacros.h"

#define AIAnnotatorSuite_FUNCTIONS(X) \
    X(AddAnnotator, (SPPluginRef self, char const* name, AIAnnotatorHandle* annotator)) \
    X(SetAnnotatorActive, (AIAnnotatorHandle annotator, ASBoolean active)) \
    X(IsAnnotatorActive, (AIAnnotatorHandle annotator, ASBoolean* active))
HOSTSDK_DEFINE_SUITE(AIAnnotatorSuite)
