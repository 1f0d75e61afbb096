// What the preflight's checkers share: the definition of a layer's processing step, and the host reads of
// paint and marks that let a failing query make an object pass.
#pragma once

#include "AIPluginCore/Layer.h"
#include "ArtMetadata/Info.h"
#include "HostSDK/AIPathStyleSuite.h"
#include "HostSDK/ATEText.h"

#include <set>
#include <string>

namespace Nimbrel::AISorvanta::Visitors::Checkers::Support {

using ArtMetadata::ProcessingSteps::Info;

// The layer's processing step as far as the checkers care.
struct LayerStep {
    // The layer stores a step (with a group).
    bool hasStep = false;
    // Its definition in the catalogue; null when there is none or the layer has no step.
    Info const* definition = nullptr;
};

LayerStep layerStep(AIPluginCore::Layer const& layer);

// The layer has a step with a definition of that positioning, or of one of those art types.
bool isPositionedAt(LayerStep const& step, Info::ArtPositioning positioning);
bool holdsArtTypes(LayerStep const& step, std::set<Info::ArtTypes> const& types);

// The path's style from the path style suite; false when the host refuses.
bool readPathStyle(AIArtHandle art, AIPathStyle& style);

// The paint of a glyph run: whether its fill and its stroke are assigned and on, and, when either is, the
// host's path style of its character features.
struct RunPaint {
    bool fillOn = false;
    bool strokeOn = false;
    AIPathStyle style{};
};
// False when neither fill nor stroke is on, or the features cannot be turned into a path style.
bool readRunPaint(ATE::IGlyphRun& run, RunPaint& paint);

// The colours a path or glyph run paints with: the fill's when `fill`, the stroke's when `stroke`.
struct PaintedColors {
    bool fill = false;
    bool stroke = false;
    AIColor fillColor{};
    AIColor strokeColor{};
};
// From the path style of a path, or the character features of a run; false when they cannot be read.
bool pathColors(AIArtHandle art, PaintedColors& colors);
bool runColors(ATE::IGlyphRun& run, PaintedColors& colors);

// Whether the path carries the clipping-mask mark; false in `known` when the host refuses.
bool isClippingPath(AIArtHandle art, bool& known);

// The colorant names of a colour (no mode bits), and of the content of a raster, placed or foreign object.
std::set<std::string> colorantsOf(AIColor const& color);
std::set<std::string> contentColorantsOf(AIArtHandle art);

} // namespace Nimbrel::AISorvanta::Visitors::Checkers::Support
