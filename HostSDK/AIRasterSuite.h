// Raster art (images): the colour space code with its alpha bit, whether a grey or bitmap image is colourised
// (painted with its path style's fill colour), its overprint and its colour space.
// GetRasterColorSpace hands over one reference that the caller gives back (Color Space suite). Art that is not
// an image, or a stale or null handle, answers kBadParameterErr.
// Name, version and pointer: HostSDK/SuiteCatalog.h. Functions are appended at the end of the list.
#pragma once

#include "HostSDK/AIDocumentTypes.h"
#include "HostSDK/AIColorSpaceSuite.h"
#include "HostSDK/SuiteCatalog.h"
#include "HostSDK/SuiteMacros.h"

// Colour space codes of a raster record: the low four bits name the space, kColorSpaceHasAlpha marks an alpha
// channel.
enum : ASInt16 {
    kGrayColorSpace = 0,
    kRGBColorSpace = 1,
    kCMYKColorSpace = 2,
    kLabColorSpace = 3,
    kSeparationColorSpace = 4,
    kNChannelColorSpace = 5,
    kColorSpaceHasAlpha = 0x10,
};

struct AIRasterRecord {
    ASInt16 colorSpace;
    ASInt16 bitsPerPixel;
};

#define AIRasterSuite_FUNCTIONS(X) \
    X(GetRasterInfo, (AIArtHandle raster, AIRasterRecord* info)) \
    X(IsColorized, (AIArtHandle raster, ASBoolean* colorized)) \
    X(GetOverprint, (AIArtHandle raster, ASBoolean* overprint)) \
    X(SetOverprint, (AIArtHandle raster, ASBoolean overprint)) \
    X(GetRasterColorSpace, (AIArtHandle raster, AIColorSpaceHandle* space))
HOSTSDK_DEFINE_SUITE(AIRasterSuite)
