// User interaction: the progress bar, alerts, and number and measurement texts in the user's units. Out-strings are existing Unicode strings whose content the host replaces.
// Name, version and pointer: HostSDK/SuiteCatalog.h. Functions are appended at the end of the list.
#pragma once

#include "HostSDK/SuiteCatalog.h"
#include "HostSDK/SuiteMacros.h"

#define AIUserSuite_FUNCTIONS(X) \
    X(UpdateProgress, (ASInt32 current, ASInt32 maximum)) \
    X(SetProgressText, (AIUnicodeStringRef text)) \
    X(CloseProgress, ()) \
    X(ErrorAlert, (AIUnicodeStringRef text)) \
    X(WarningAlert, (AIUnicodeStringRef text)) \
    X(GetUnitsName, (AIUnicodeStringRef name)) \
    X(MeasurementToText, (AIReal points, ASInt16 decimals, AIUnicodeStringRef text)) \
    X(NumberToText, (AIReal value, ASInt16 decimals, AIUnicodeStringRef text)) \
    X(EvaluateUnitExpression, (AIUnicodeStringRef text, ASInt32 unitFormat, AIReal minimum, AIReal maximum, ASInt16 decimals, AIReal* value)) \
    X(TextToNumber, (AIUnicodeStringRef text, AIReal* value))
HOSTSDK_DEFINE_SUITE(AIUserSuite)
