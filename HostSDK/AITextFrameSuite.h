// Text frames: the text engine's frame behind a text art object. GetATETextFrame hands over one reference that
// the caller gives back (HostSDK/ATEText.h does). Art that is not text, or a stale or null handle, answers
// kBadParameterErr.
// Name, version and pointer: HostSDK/SuiteCatalog.h. Functions are appended at the end of the list.
#pragma once

#include "HostSDK/AIDocumentTypes.h"
#include "HostSDK/ATETypes.h"
#include "HostSDK/SuiteCatalog.h"
#include "HostSDK/SuiteMacros.h"

#define AITextFrameSuite_FUNCTIONS(X) \
    X(GetATETextFrame, (AIArtHandle art, ATETextFrameRef* frame))
HOSTSDK_DEFINE_SUITE(AITextFrameSuite)
