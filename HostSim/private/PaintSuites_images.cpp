// The simulated host's Raster, Color Space and FO Conversion suites: the colour data of images and what placed,
// foreign and plug-in objects paint with inside, from the documents' art.
#include "HostSim/private/PaintSuites.h"

#include "HostSDK/AIColorSpaceSuite.h"
#include "HostSDK/AIFOConversionSuite.h"
#include "HostSDK/AIRasterSuite.h"
#include "HostSim/Strings.h"

#include <array>

namespace Nimbrel::HostSim::PaintSuites {

namespace {

// ---- Rasters. An image whose form names no colour data is a grey image without alpha, not colourised and not
// overprinting.

struct SpaceInfo {
    // The colour-space code that GetRasterInfo reports, before the alpha flag is combined with it.
    ASInt16 code;
    AIColorSpaceFamily family;
    // Channels per pixel, not counting alpha; for NChannel this is however many colorants the
    // raster lists, which may be none.
    std::size_t components;
};

// A raster without a stated space is treated as Gray; for example, a Four raster maps to CMYK with
// 4 components.
SpaceInfo spaceInfo(Raster const& raster)
{
    switch (raster.space.value_or(RasterSpace::Gray)) {
    case RasterSpace::Gray: return {kGrayColorSpace, kAIColorSpaceFamilyGray, 1};
    case RasterSpace::Three: return {kRGBColorSpace, kAIColorSpaceFamilyRGB, 3};
    case RasterSpace::Four: return {kCMYKColorSpace, kAIColorSpaceFamilyCMYK, 4};
    case RasterSpace::Lab: return {kLabColorSpace, kAIColorSpaceFamilyLab, 3};
    case RasterSpace::Separation: return {kSeparationColorSpace, kAIColorSpaceFamilySeparation, 1};
    case RasterSpace::NChannel:
        return {kNChannelColorSpace, kAIColorSpaceFamilyDeviceN, raster.colorants.size()};
    }
    // Reached only for a value outside the listed enumerators, which is also answered as Gray.
    return {kGrayColorSpace, kAIColorSpaceFamilyGray, 1};
}

// The image's colour data, made empty for an image whose form has none; art that is no image is refused.
Raster& rasterOf(Host& host, AIArtHandle art)
{
    ArtRecord& record = artOf(host, art);
    if (record.type != kAIRasterArt) throw HostError(kBadParameterErr);
    // Storing an empty Raster lets setters write into it while its other fields stay absent, so
    // later reads still return the defaults.
    if (!record.raster) record.raster.emplace();
    return *record.raster;
}

ASErr GetRasterInfo(AIArtHandle raster, AIRasterRecord* info)
{
    return Host::call(kAIRasterSuite, "GetRasterInfo", [&](Host& host) -> ASErr {
        Raster const& value = rasterOf(host, raster);
        SpaceInfo const space = spaceInfo(value);
        bool const alpha = value.alpha.value_or(false);
        AIRasterRecord& result = *required(info);
        // Example: an RGB raster with alpha reports kRGBColorSpace combined with
        // kColorSpaceHasAlpha and 8 × (3 + 1) = 32 bits per pixel, while a plain Gray raster
        // reports 8.
        result.colorSpace = static_cast<ASInt16>(space.code | (alpha ? kColorSpaceHasAlpha : 0));
        result.bitsPerPixel = static_cast<ASInt16>(8 * (space.components + (alpha ? 1 : 0)));
        return kNoErr;
    });
}

ASErr IsColorized(AIArtHandle raster, ASBoolean* colorized)
{
    return Host::call(kAIRasterSuite, "IsColorized", [&](Host& host) -> ASErr {
        *required(colorized) = rasterOf(host, raster).colorized.value_or(false);
        return kNoErr;
    });
}

ASErr GetOverprint(AIArtHandle raster, ASBoolean* overprint)
{
    return Host::call(kAIRasterSuite, "GetOverprint", [&](Host& host) -> ASErr {
        *required(overprint) = rasterOf(host, raster).overprint.value_or(false);
        return kNoErr;
    });
}

ASErr SetOverprint(AIArtHandle raster, ASBoolean overprint)
{
    return Host::call(kAIRasterSuite, "SetOverprint", [&](Host& host) -> ASErr {
        // Writing false to an image whose form never stated overprint leaves the field absent, so
        // reading a value and writing it back changes nothing.
        assign(rasterOf(host, raster).overprint, static_cast<bool>(overprint), false);
        return kNoErr;
    });
}

ASErr GetRasterColorSpace(AIArtHandle raster, AIColorSpaceHandle* space)
{
    return Host::call(kAIRasterSuite, "GetRasterColorSpace", [&](Host& host) -> ASErr {
        // The out-pointer is checked before anything is added to the colour-space table.
        required(space);
        Raster const& value = rasterOf(host, raster);
        SpaceInfo const info = spaceInfo(value);
        PaintState::ColorSpace result;
        result.family = info.family;
        result.components = info.components;
        // Only Separation and DeviceN spaces carry the raster's colorant names; every other family
        // starts with none.
        if (info.family == kAIColorSpaceFamilySeparation || info.family == kAIColorSpaceFamilyDeviceN)
            result.colorants = value.colorants;
        // Resizing pads with empty names or cuts the list down to the channel count; for example,
        // an RGB space ends up with three empty names, so every index below components can be
        // read.
        result.colorants.resize(result.components);
        *space = paintState(host).colorSpaces.add(std::move(result));
        return kNoErr;
    });
}

AIRasterSuite const kRasterSuite = {GetRasterInfo, IsColorized, GetOverprint, SetOverprint, GetRasterColorSpace};

// ---- Colour spaces

PaintState::ColorSpace& spaceOf(Host& host, AIColorSpaceHandle space)
{
    // A handle that was never issued or has already been removed is not found, and the call fails
    // with kBadParameterErr.
    PaintState::ColorSpace* value = paintState(host).colorSpaces.find(space);
    if (value == nullptr) throw HostError(kBadParameterErr);
    return *value;
}

ASErr RetainColorSpace(AIColorSpaceHandle space)
{
    return Host::call(kAIColorSpaceSuite, "RetainColorSpace", [&](Host& host) -> ASErr {
        ++spaceOf(host, space).references;
        return kNoErr;
    });
}

ASErr ReleaseColorSpace(AIColorSpaceHandle space)
{
    return Host::call(kAIColorSpaceSuite, "ReleaseColorSpace", [&](Host& host) -> ASErr {
        // Once the count reaches zero the entry is removed, and any later call on the handle fails
        // in spaceOf.
        if (--spaceOf(host, space).references == 0) paintState(host).colorSpaces.remove(space);
        return kNoErr;
    });
}

ASErr GetFamily(AIColorSpaceHandle space, AIColorSpaceFamily* family)
{
    return Host::call(kAIColorSpaceSuite, "GetFamily", [&](Host& host) -> ASErr {
        *required(family) = spaceOf(host, space).family;
        return kNoErr;
    });
}

ASErr GetComponentCount(AIColorSpaceHandle space, ASInt32* count)
{
    return Host::call(kAIColorSpaceSuite, "GetComponentCount", [&](Host& host) -> ASErr {
        *required(count) = static_cast<ASInt32>(spaceOf(host, space).components);
        return kNoErr;
    });
}

ASErr GetNthColorantName(AIColorSpaceHandle space, ASInt32 index, AIUnicodeStringRef name)
{
    return Host::call(kAIColorSpaceSuite, "GetNthColorantName", [&](Host& host) -> ASErr {
        PaintState::ColorSpace const& value = spaceOf(host, space);
        // The index is checked against components, and the resize in GetRasterColorSpace keeps
        // colorants at least that long.
        if (index < 0 || static_cast<std::size_t>(index) >= value.components) return kBadParameterErr;
        host.service<Strings>().setUTF8(name, value.colorants[static_cast<std::size_t>(index)]);
        return kNoErr;
    });
}

AIColorSpaceSuite const kColorSpaceSuite = {RetainColorSpace, ReleaseColorSpace, GetFamily, GetComponentCount,
                                            GetNthColorantName};

// ---- Content of placed, foreign and plug-in objects

ASErr GetFOContentInfo(AIArtHandle art, ASInt32 categories, AIFOContentInfoProc callback, void* data)
{
    return Host::call(kAIFOConversionSuite, "GetFOContentInfo", [&](Host& host) -> ASErr {
        ArtRecord const& record = artOf(host, art);
        // Unknown art is reported before a missing callback, because artOf runs first.
        if (callback == nullptr) return kBadParameterErr;
        // Art with no placed content reports nothing and succeeds.
        if (!record.content) return kNoErr;
        // What the callback is handed is copied first: the callback may call the host.
        PlacedContent const content = *record.content;
        // categories is a bit set indexed by category, so process plates are reported only when
        // bit kAIFOContentProcessPlates is set.
        if (content.process && (categories & (1 << kAIFOContentProcessPlates)) != 0) {
            std::array<unsigned char, 4> plates{};
            // Each process entry becomes a 0 or 1 flag; for example, entries {5, 0, 0, 3} give
            // plates {1, 0, 0, 1}.
            for (std::size_t i = 0; i < plates.size(); ++i) plates[i] = (*content.process)[i] != 0 ? 1 : 0;
            // A non-zero answer from the callback stops the walk and becomes the result of the
            // whole call.
            if (ASErr const answer = callback(kAIFOContentProcessPlates, plates.data(), data)) return answer;
        }
        if ((categories & (1 << kAIFOContentSpotColor)) != 0) {
            for (Handle spot : content.spots) {
                // Spots whose custom colour no longer exists in the documents are skipped rather
                // than reported.
                if (documentsOf(host).customColor(spot) == nullptr) continue;
                auto const handle = toInterface<AICustomColorHandle>(spot);
                if (ASErr const answer = callback(kAIFOContentSpotColor, &handle, data)) return answer;
            }
        }
        return kNoErr;
    });
}

AIFOConversionSuite const kFOConversionSuite = {GetFOContentInfo};

// Registers the three suite tables, each under its own name and version.
void install(Host& host)
{
    host.suites().add(kAIRasterSuite, kAIRasterSuiteVersion, &kRasterSuite);
    host.suites().add(kAIColorSpaceSuite, kAIColorSpaceSuiteVersion, &kColorSpaceSuite);
    host.suites().add(kAIFOConversionSuite, kAIFOConversionSuiteVersion, &kFOConversionSuite);
}
HOSTSIM_SUITE_PROVIDER(install)

} // namespace

} // namespace Nimbrel::HostSim::PaintSuites
