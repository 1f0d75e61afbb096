// Swatch lists: the named colours of a document, in the document's order.
// GetSwatchList with a null document answers the current document's list. InsertNthSwatch makes a swatch
// without name and with no paint at `index` (-1 or the count: at the end). GetSwatchByName answers kNoErr and a
// null swatch when there is none of that name. Names cross as Unicode strings; out-strings are existing strings
// whose content the host replaces. A stale list or swatch, or a bad index, answers kBadParameterErr; asking
// for the current document's list without one, kNoDocumentErr.
// Name, version and pointer: HostSDK/SuiteCatalog.h. Functions are appended at the end of the list.
#pragma once

#include "HostSDK/AIColor.h"
#include "HostSDK/SuiteCatalog.h"
#include "HostSDK/SuiteMacros.h"

typedef struct _t_AISwatchList* AISwatchListRef;
typedef struct _t_AISwatch* AISwatchRef;

#define AISwatchListSuite_FUNCTIONS(X) \
    X(GetSwatchList, (AIDocumentHandle document, AISwatchListRef* list)) \
    X(CountSwatches, (AISwatchListRef list, ASInt32* count)) \
    X(GetNthSwatch, (AISwatchListRef list, ASInt32 index, AISwatchRef* swatch)) \
    X(GetSwatchByName, (AISwatchListRef list, AIUnicodeStringRef name, AISwatchRef* swatch)) \
    X(InsertNthSwatch, (AISwatchListRef list, ASInt32 index, AISwatchRef* swatch)) \
    X(GetSwatchName, (AISwatchRef swatch, AIUnicodeStringRef name)) \
    X(SetSwatchName, (AISwatchRef swatch, AIUnicodeStringRef name)) \
    X(GetAIColor, (AISwatchRef swatch, AIColor* color)) \
    X(SetAIColor, (AISwatchRef swatch, AIColor const* color))
HOSTSDK_DEFINE_SUITE(AISwatchListSuite)
