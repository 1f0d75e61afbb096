// Notifiers: the plug-in asks to be told, by an "AI Notifier" message, when the host event of a type happens.
// Name, version and pointer: HostSDK/SuiteCatalog.h. Functions are appended at the end of the list.
#pragma once

#include "HostSDK/SuiteCatalog.h"
#include "HostSDK/SuiteMacros.h"

#define AINotifierSuite_FUNCTIONS(X) \
    X(AddNotifier, (SPPluginRef self, char const* name, char const* type, AINotifierHandle* notifier)) \
    X(SetNotifierActive, (AINotifierHandle notifier, ASBoolean active)) \
    X(IsNotifierActive, (AINotifierHandle notifier, ASBoolean* active))
HOSTSDK_DEFINE_SUITE(AINotifierSuite)
