// Opening, saving, closing and activating documents by handle. The host sends the same notifications as when
// the user does it (opened; saved and written; closed; active view changed).
// Name, version and pointer: HostSDK/SuiteCatalog.h. Functions are appended at the end of the list.
#pragma once

#include "HostSDK/AIDocumentTypes.h"
#include "HostSDK/SuiteCatalog.h"
#include "HostSDK/SuiteMacros.h"

#define AIDocumentListSuite_FUNCTIONS(X) \
    X(Open, (AIFilePathRef file, AIColorModel colorModel, AIDialogStatus dialogStatus, ASBoolean forceCopy, AIDocumentHandle* document)) \
    X(OpenTemporary, (AIFilePathRef file, AIColorModel colorModel, AIDialogStatus dialogStatus, ASBoolean forceCopy, AIDocumentHandle* document)) \
    X(Save, (AIDocumentHandle document)) \
    X(Close, (AIDocumentHandle document)) \
    X(Activate, (AIDocumentHandle document, ASBoolean bringToFront)) \
    X(Count, (ASInt32* count)) \
    X(GetNthDocument, (ASInt32 index, AIDocumentHandle* document))
HOSTSDK_DEFINE_SUITE(AIDocumentListSuite)
