// User interaction: the progress bar, alerts, and number and measurement texts in the user's units.
// Out-strings are existing Unicode strings whose content the host replaces.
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
    X(MeasurementToText, (AIReal points, AIUnicodeStringRef text)) \
    X(NumberToText, (AIReal value, ASInt16 decimals, AIUnicodeStringRef text)) \
    X(EvaluateUnitExpression, (AIUnicodeStringRef text, ASInt32 unitFormat, AIReal minimum, AIReal maximum, ASInt16 decimals, AIReal* value)) \
    X(TextToNumber, (AIUnicodeStringRef text, AIReal* value))
HOSTSDK_DEFINE_SUITE(AIUserSuite)

// GetUnitsName: the name of the current document's ruler unit ("pt", "mm" ...). MeasurementToText: a length in
// points as a text in that unit, with its name. NumberToText: a number with `decimals` decimal places and the
// user's decimal separator. EvaluateUnitExpression: a text such as "12,5 mm" (the user's separator, an optional
// unit name, else the current unit) as a value in the unit format (kAIPointUnits), clamped to [minimum,
// maximum] and rounded to `decimals` places. TextToNumber: a plain number in the user's notation.
enum : ASInt32 { kAIPointUnits = 3 };
