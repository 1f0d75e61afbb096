// The application context: pushed for the plug-in around host calls made outside a host message.
// Name, version and pointer: HostSDK/SuiteCatalog.h. Functions are appended at the end of the list.
#pragma once

#include "HostSDK/SuiteCatalog.h"
#include "HostSDK/SuiteMacros.h"

#define AIContextSuite_FUNCTIONS(X) \
    X(PushAppContext, (SPPluginRef self, AIAppContextHandle* context)) \
    X(PopAppContext, (AIAppContextHandle context))
HOSTSDK_DEFINE_SUITE(AIContextSuite)
