// Walking the keys of a dictionary in the host's order, from an iterator made by the Dictionary suite's Begin.
// The iterator holds a reference of its dictionary until it is released.
// Name, version and pointer: HostSDK/SuiteCatalog.h. Functions are appended at the end of the list.
#pragma once

#include "HostSDK/AIDocumentTypes.h"
#include "HostSDK/SuiteCatalog.h"
#include "HostSDK/SuiteMacros.h"

#define AIDictionaryIteratorSuite_FUNCTIONS(X) \
    X(AtEnd, (AIDictionaryIterator iterator, ASBoolean* atEnd)) \
    X(Next, (AIDictionaryIterator iterator)) \
    X(GetKey, (AIDictionaryIterator iterator, AIDictKey* key)) \
    X(Release, (AIDictionaryIterator iterator))
HOSTSDK_DEFINE_SUITE(AIDictionaryIteratorSuite)
