// Names shared by the fixture loader and the dump.
#pragma once

#include "HostSDK/AIDocumentTypes.h"
#include "HostSim/Paint.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace Nimbrel::HostSim::FixtureForm {

inline constexpr std::array<std::pair<std::string_view, std::int16_t>, 8> kArtTypes{{
    {"group", kAIGroupArt},
    {"path", kAIPathArt},
    {"compound", kAICompoundPathArt},
    {"placed", kAIPlacedArt},
    {"raster", kAIRasterArt},
    {"plugin", kAIPluginArt},
    {"text", kAITextFrameArt},
    {"foreign", kAIForeignArt},
}};

inline constexpr std::array<std::pair<std::string_view, RasterSpace>, 6> kRasterSpaces{{
    {"gray", RasterSpace::Gray},
    {"rgb", RasterSpace::Three},
    {"cmyk", RasterSpace::Four},
    {"lab", RasterSpace::Lab},
    {"separation", RasterSpace::Separation},
    {"nchannel", RasterSpace::NChannel},
}};

inline constexpr std::array<std::pair<std::string_view, std::int32_t>, 4> kCustomColorFlags{{
    {"process", 0},
    {"spot", kCustomColorSpot},
    {"registration", kCustomColorRegistration},
    {"spot+registration", kCustomColorSpot | kCustomColorRegistration},
}};

inline constexpr std::array<std::pair<std::string_view, CustomColorSpace>, 4> kCustomColorSpaces{{
    {"cmyk", CustomColorSpace::Four},
    {"lab", CustomColorSpace::Lab},
    {"rgb", CustomColorSpace::Three},
    {"gray", CustomColorSpace::Gray},
}};

// How many values each custom colour space has.
inline constexpr std::size_t valueCount(CustomColorSpace space)
{
    switch (space) {
    case CustomColorSpace::Four: return 4;
    case CustomColorSpace::Gray: return 1;
    default: return 3;
    }
}

// Dictionary values that JSON has no type for.
inline constexpr char kStringMarker[] = "$str";
inline constexpr char kBinaryMarker[] = "$bin";
inline constexpr char kUniqueIDMarker[] = "$uid";

// Where the plug-in keeps a layer's processing step.
inline constexpr char kStepDictionary[] = "Nimbrel";
inline constexpr char kStepGroup[] = "ProcessingStepGroup";
inline constexpr char kStepType[] = "ProcessingStepType";
inline constexpr char kStepColorant[] = "ProcessingStepColorant";

// The Lab values of a spot colour made for a name that the document does not list.
inline constexpr std::array<double, 4> kUnlistedSpotLab{50, 0, 0, 0};

} // namespace Nimbrel::HostSim::FixtureForm
