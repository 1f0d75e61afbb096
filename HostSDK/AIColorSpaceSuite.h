// Colour spaces of images: the family and the colorants. A colour space is reference-counted: whoever is
// handed one (for example by the Raster suite) owns one reference and gives it back with ReleaseColorSpace.
// Colorant names cross as Unicode strings; out-strings are existing strings whose content the host replaces.
// Only separation and DeviceN spaces name their colorants; the others answer empty names. A stale or null
// space, or a bad index, answers kBadParameterErr.
// Name, version and pointer: HostSDK/SuiteCatalog.h. Functions are appended at the end of the list.
#pragma once

#include "HostSDK/SuiteCatalog.h"
#include "HostSDK/SuiteMacros.h"

typedef struct _t_AIColorSpace* AIColorSpaceHandle;

typedef ASInt32 AIColorSpaceFamily;
enum : AIColorSpaceFamily {
    kAIColorSpaceFamilyGray = 0,
    kAIColorSpaceFamilyRGB = 1,
    kAIColorSpaceFamilyCMYK = 2,
    kAIColorSpaceFamilyLab = 3,
    kAIColorSpaceFamilySeparation = 4,
    kAIColorSpaceFamilyDeviceN = 5,
    kAIColorSpaceFamilyIndexed = 6,
};

#define AIColorSpaceSuite_FUNCTIONS(X) \
    X(RetainColorSpace, (AIColorSpaceHandle space)) \
    X(ReleaseColorSpace, (AIColorSpaceHandle space)) \
    X(GetFamily, (AIColorSpaceHandle space, AIColorSpaceFamily* family)) \
    X(GetComponentCount, (AIColorSpaceHandle space, ASInt32* count)) \
    X(GetNthColorantName, (AIColorSpaceHandle space, ASInt32 index, AIUnicodeStringRef name))
HOSTSDK_DEFINE_SUITE(AIColorSpaceSuite)
