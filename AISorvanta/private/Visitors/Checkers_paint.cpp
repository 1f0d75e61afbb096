// The paint and object-kind checks: knockout paint, transparency, strokes only, the fill rule, clipping paths,
// images, placed art and the registration colour.
#include "AISorvanta/Visitors/Checkers.h"

#include "AIPluginCore/Layer.h"
#include "AIPluginCore/PaintStyles.h"
#include "AISorvanta/private/Visitors/CheckerSupport.h"
#include "HostSDK/AIBlendStyleSuite.h"
#include "HostSDK/AICustomColorSuite.h"
#include "HostSDK/AIRasterSuite.h"

#include <vector>

namespace Nimbrel::AISorvanta::Visitors::Checkers {

using AIPluginCore::PaintStyle;
using AIPluginCore::PaintStyles;
using ArtMetadata::ProcessingSteps::Info;

namespace {

using Types = Info::ArtTypes;

ArtVisitor::VisitReply walkWhen(bool condition) { return condition ? ArtVisitor::kVisit : ArtVisitor::kSkip; }

ArtVisitor::VisitReply walkAnywhereLayers(Layer const& layer)
{
    return walkWhen(Support::isPositionedAt(Support::layerStep(layer), Info::ArtPositioning::Anywhere));
}

ArtVisitor::VisitReply walkLayersHolding(Layer const& layer, std::set<Types> const& types)
{
    return walkWhen(Support::holdsArtTypes(Support::layerStep(layer), types));
}

// A path that is not a clipping path, as far as the host can tell.
bool isPlainPath(AIArtHandle art)
{
    // A path whose status the host cannot give counts as not plain, so the checks below pass over
    // it.
    bool known = false;
    bool const clipping = Support::isClippingPath(art, known);
    return known && !clipping;
}

// An opacity below 0.99999 or a blending mode other than normal; a query the host refuses finds nothing.
bool isTransparent(AIArtHandle art)
{
    if (sAIBlendStyleSuite == nullptr) return false;
    AIReal opacity = 1;
    // An opacity of 0.99999 passes and 0.9 is flagged. The blending mode is read only when the
    // opacity did not already flag the art.
    if (sAIBlendStyleSuite->GetOpacity(art, &opacity) == kNoErr && opacity < 0.99999) return true;
    AIBlendingMode mode = kAINormalBlendingMode;
    return sAIBlendStyleSuite->GetBlendingMode(art, &mode) == kNoErr && mode != kAINormalBlendingMode;
}

// Answers true for an empty list, so callers test for emptiness first.
bool allOperations(std::vector<PaintStyle> const& entries, PaintStyle::Operation operation)
{
    for (PaintStyle const& entry : entries)
        if (entry.getOperation() != operation) return false;
    return true;
}

} // namespace

// ================================================================================================
// CheckNoKnockOutObjectsInLayers
// ================================================================================================

CheckNoKnockOutObjectsInLayers::CheckNoKnockOutObjectsInLayers() : ArtChecker(false) {}

ArtVisitor::VisitReply CheckNoKnockOutObjectsInLayers::beginVisitLayer(Layer& layer)
{
    return walkAnywhereLayers(layer);
}

bool CheckNoKnockOutObjectsInLayers::checkPath(AIArtHandle& art)
{
    AIPathStyle style{};
    if (!Support::readPathStyle(art, style)) return false;
    // A painted fill or stroke that does not overprint knocks out. A style that cannot be read is
    // not reported.
    return (style.fillPaint && !style.fill.overprint) || (style.strokePaint && !style.stroke.overprint);
}

bool CheckNoKnockOutObjectsInLayers::checkRaster(AIArtHandle& art)
{
    ASBoolean overprint = false;
    // A missing raster suite or a failed query reports nothing; only a read that says no overprint
    // does.
    return sAIRaster != nullptr && sAIRaster->GetOverprint(art, &overprint) == kNoErr && !overprint;
}

bool CheckNoKnockOutObjectsInLayers::checkTextGlyphRun(ATE::IGlyphRun& run)
{
    Support::RunPaint paint;
    if (!Support::readRunPaint(run, paint)) return false;
    return (paint.fillOn && !paint.style.fill.overprint) || (paint.strokeOn && !paint.style.stroke.overprint);
}

// ================================================================================================
// CheckTransparencyInLayer
// ================================================================================================

CheckTransparencyInLayer::CheckTransparencyInLayer() : ArtChecker(false) {}

ArtVisitor::VisitReply CheckTransparencyInLayer::beginVisitLayer(Layer& layer) { return walkAnywhereLayers(layer); }

// A group's own opacity and blending mode are checked, before its contents.
bool CheckTransparencyInLayer::checkGroupBefore(AIArtHandle& group) { return isTransparent(group); }

// Clipping paths, and paths of unknown status, are not judged.
bool CheckTransparencyInLayer::checkPath(AIArtHandle& art) { return isPlainPath(art) && isTransparent(art); }

bool CheckTransparencyInLayer::checkRaster(AIArtHandle& art) { return isTransparent(art); }

bool CheckTransparencyInLayer::checkPlaced(AIArtHandle& art) { return isTransparent(art); }

bool CheckTransparencyInLayer::checkTextBefore(AIArtHandle& art) { return isTransparent(art); }

// ================================================================================================
// CheckStrokeOnlyInLayer
// ================================================================================================

CheckStrokeOnlyInLayer::CheckStrokeOnlyInLayer() : ArtChecker(false) {}

ArtVisitor::VisitReply CheckStrokeOnlyInLayer::beginVisitLayer(Layer& layer)
{
    // Walks only layers whose step holds strokes.
    return walkLayersHolding(layer, {Types::Strokes});
}

bool CheckStrokeOnlyInLayer::checkPath(AIArtHandle& art)
{
    if (!isPlainPath(art)) return false;
    PaintStyles const styles(art);
    std::vector<PaintStyle> const& entries = styles.getPaintStyles();
    // Passes one or two paint entries that are all strokes. Fill plus stroke, three strokes, or no
    // paint is reported.
    return entries.empty() || entries.size() > 2 || !allOperations(entries, PaintStyle::kStroke);
}

bool CheckStrokeOnlyInLayer::checkTextGlyphRun(ATE::IGlyphRun& run)
{
    PaintStyles const styles(run);
    std::vector<PaintStyle> const& entries = styles.getPaintStyles();
    // Text may have any number of entries as long as all are strokes.
    return entries.empty() || !allOperations(entries, PaintStyle::kStroke);
}

// ================================================================================================
// CheckFillOnlyInLayer
// ================================================================================================

CheckFillOnlyInLayer::CheckFillOnlyInLayer() : ArtChecker(false) {}

ArtVisitor::VisitReply CheckFillOnlyInLayer::beginVisitLayer(Layer& layer)
{
    return walkLayersHolding(layer, {Types::Areas});
}

bool CheckFillOnlyInLayer::checkPath(AIArtHandle& art)
{
    if (!isPlainPath(art)) return false;
    PaintStyles const styles(art);
    std::vector<PaintStyle> const& entries = styles.getPaintStyles();
    // Passes one entry of either kind, or two when one is a fill and the other a stroke in either
    // order. Two fills, two strokes, no paint or more than two entries are reported.
    if (entries.empty() || entries.size() > 2) return true;
    for (PaintStyle const& entry : entries)
        if (entry.getOperation() != PaintStyle::kFill && entry.getOperation() != PaintStyle::kStroke) return true;
    return entries.size() == 2 && entries[0].getOperation() == entries[1].getOperation();
}

bool CheckFillOnlyInLayer::checkTextGlyphRun(ATE::IGlyphRun& run)
{
    PaintStyles const styles(run);
    std::vector<PaintStyle> const& entries = styles.getPaintStyles();
    if (entries.empty()) return true;
    // Text passes with fills only, in any number, or with exactly a fill followed by a stroke. A
    // stroke followed by a fill is reported.
    if (allOperations(entries, PaintStyle::kFill)) return false;
    bool const fillThenStroke = entries.size() == 2 && entries[0].getOperation() == PaintStyle::kFill &&
                                entries[1].getOperation() == PaintStyle::kStroke;
    return !fillThenStroke;
}

// ================================================================================================
// CheckNoClipPathsInLayer, CheckNoImagesInLayer, CheckNoPlacedInLayer
// ================================================================================================

CheckNoClipPathsInLayer::CheckNoClipPathsInLayer() : ArtChecker(false) {}

ArtVisitor::VisitReply CheckNoClipPathsInLayer::beginVisitLayer(Layer& layer)
{
    return walkLayersHolding(layer, {Types::Strokes, Types::Areas});
}

bool CheckNoClipPathsInLayer::checkPath(AIArtHandle& art)
{
    bool known = false;
    return Support::isClippingPath(art, known);
}

CheckNoImagesInLayer::CheckNoImagesInLayer() : ArtChecker(false) {}

ArtVisitor::VisitReply CheckNoImagesInLayer::beginVisitLayer(Layer& layer)
{
    return walkLayersHolding(layer, {Types::Strokes, Types::Areas});
}

// Every image in a walked layer is reported.
bool CheckNoImagesInLayer::checkRaster(AIArtHandle&) { return true; }

CheckNoPlacedInLayer::CheckNoPlacedInLayer() : ArtChecker(false) {}

ArtVisitor::VisitReply CheckNoPlacedInLayer::beginVisitLayer(Layer& layer)
{
    Support::LayerStep const step = Support::layerStep(layer);
    // Walks any layer with a step that has no catalogue definition, as well as steps that hold
    // strokes or areas.
    return walkWhen(step.hasStep &&
                    (step.definition == nullptr || Support::holdsArtTypes(step, {Types::Strokes, Types::Areas})));
}

bool CheckNoPlacedInLayer::checkPlaced(AIArtHandle&) { return true; }

// ================================================================================================
// CheckNoRegistrationColorInLayer
// ================================================================================================

CheckNoRegistrationColorInLayer::CheckNoRegistrationColorInLayer() : ArtChecker(false) {}

ArtVisitor::VisitReply CheckNoRegistrationColorInLayer::beginVisitLayer(Layer& layer)
{
    // Every layer with a step is walked.
    return walkWhen(Support::layerStep(layer).hasStep);
}

bool CheckNoRegistrationColorInLayer::checkColor(AIColor const& color)
{
    // Only a custom colour whose record carries the registration flag is reported. A missing suite
    // or a failed lookup reports nothing.
    if (color.kind != kCustomColor || sAICustomColor == nullptr) return false;
    AICustomColor record{};
    return sAICustomColor->GetCustomColor(color.c.c.color, &record) == kNoErr &&
           record.flag == kCustomRegistrationColor;
}

} // namespace Nimbrel::AISorvanta::Visitors::Checkers
