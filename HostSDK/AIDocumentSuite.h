// The host's current (front) document: its handle, file, modified flag, page setup and dictionaries. Every
// function but GetDocument acts on the current document and answers kNoDocumentErr when none is open.
// Dictionaries are handed out with a reference for the caller, who releases it (Dictionary suite).
// Name, version and pointer: HostSDK/SuiteCatalog.h. Functions are appended at the end of the list.
#pragma once

#include "HostSDK/AIDocumentTypes.h"
#include "HostSDK/SuiteCatalog.h"
#include "HostSDK/SuiteMacros.h"

#define AIDocumentSuite_FUNCTIONS(X) \
    X(GetDocument, (AIDocumentHandle* document)) \
    X(GetDocumentFileSpecification, (AIFilePathRef file)) \
    X(GetDocumentModified, (ASBoolean* modified)) \
    X(SetDocumentModified, (ASBoolean modified)) \
    X(GetDocumentSetup, (AIDocumentSetup* setup)) \
    X(GetDictionary, (AIDictionaryRef* dictionary)) \
    X(GetNonRecordedDictionary, (AIDictionaryRef* dictionary))
HOSTSDK_DEFINE_SUITE(AIDocumentSuite)
