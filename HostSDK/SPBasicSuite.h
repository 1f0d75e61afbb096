// The host's basic suite, handed to the plug-in with every message: the door to every other suite.
// AcquireSuite fills `suite` with the table of the named suite in that version, or answers an error and leaves
// it untouched; every successful acquisition is matched by one ReleaseSuite with the same name and version.
#pragma once

#include "HostSDK/SuiteMacros.h"

#define SPBasicSuite_FUNCTIONS(X)                                                                        \
    X(AcquireSuite, (char const* name, ASInt32 version, void const** suite))                             \
    X(ReleaseSuite, (char const* name, ASInt32 version))
HOSTSDK_DEFINE_SUITE(SPBasicSuite)

// The basic suite of the message being handled, kept by the plug-in entry point.
inline SPBasicSuite const* sSPBasic = nullptr;
