// The host's list of plug-ins: a plug-in's name and the file it was loaded from (its bundle folder).
// Name, version and pointer: HostSDK/SuiteCatalog.h. Functions are appended at the end of the list.
#pragma once

#include "HostSDK/SuiteCatalog.h"
#include "HostSDK/SuiteMacros.h"

#define SPPluginsSuite_FUNCTIONS(X) \
    X(SetPluginName, (SPPluginRef plugin, char const* name)) \
    X(GetPluginName, (SPPluginRef plugin, char const** name)) \
    X(GetPluginFileSpecification, (SPPluginRef plugin, SPPlatformFileSpecification* file))
HOSTSDK_DEFINE_SUITE(SPPluginsSuite)
