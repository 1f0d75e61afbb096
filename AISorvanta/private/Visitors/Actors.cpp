/*
 * Implements the actors that the checking visitors call to change art: deleting objects,
 * recolouring, changing tints, reducing paint to fill or stroke only, setting overprint or
 * knockout, resetting transparency, and moving step layers. Paths and rasters are changed through
 * the host suites directly. Glyph runs are changed on their character features, which are then
 * queued on the walking visitor with pushTextChange. Most helpers read a style, change a local
 * copy, and write it back only when something changed.
 */
#include "AISorvanta/Visitors/Actors.h"

#include "AISorvanta/Logging.h"
#include "AISorvanta/private/StepLayerPlacement.h"
#include "HostSDK/AIATEPaintSuite.h"
#include "HostSDK/AIArtSuite.h"
#include "HostSDK/AIBlendStyleSuite.h"
#include "HostSDK/AIPathStyleSuite.h"
#include "HostSDK/AIRasterSuite.h"

#include <log4cxx/logger.h>

#include <cmath>

namespace Nimbrel::AISorvanta::Visitors::Actors {

using AIPluginCore::Color;
using AIPluginCore::DocumentPtr;
using AIPluginCore::PaintStyle;
using AIPluginCore::PaintStyles;

namespace {

// Whether a paint of a glyph run is assigned and on.
struct RunPaint {
    bool assigned = false;
    bool on = false;
};

RunPaint runFill(ATE::ICharFeatures const& features)
{
    RunPaint paint;
    // A fill that is on but not assigned across the run does not count as on.
    paint.on = features.GetFill(&paint.assigned) && paint.assigned;
    return paint;
}

RunPaint runStroke(ATE::ICharFeatures const& features)
{
    RunPaint paint;
    paint.on = features.GetStroke(&paint.assigned) && paint.assigned;
    return paint;
}

// The features as a path style; false when the host cannot convert them.
bool pathStyleOf(ATE::ICharFeatures const& features, AIPathStyle& style)
{
    // A missing suite is treated the same as a failed conversion.
    return sAIATEPaint != nullptr && sAIATEPaint->GetAIPathStyle(features.GetRef(), &style) == kNoErr;
}

// Sets the fill or stroke colour of the features; false when the host cannot make the paint.
bool setRunColor(ATE::ICharFeatures& features, bool fill, Color const& color)
{
    ATEApplicationPaintRef paint = nullptr;
    // When the paint cannot be made, the features are left untouched and the caller decides what
    // to skip.
    if (sAIATEPaint == nullptr || sAIATEPaint->GetATEApplicationPaint(&color.getAIColor(), &paint) != kNoErr)
        return false;
    if (fill) features.SetFillColor(ATE::IApplicationPaint(paint));
    else features.SetStrokeColor(ATE::IApplicationPaint(paint));
    return true;
}

void queue(ArtVisitor* visitor, ATE::IGlyphRun& run, ATE::ICharFeatures const& features)
{
    // Without a visitor, the edited features are not pushed anywhere by this helper.
    if (visitor != nullptr) visitor->pushTextChange(run.GetCharacterRange(), features);
}

// Whether the clipping-mask attribute of the art could be read (`isMask` then tells whether it is set).
bool readClipMask(AIArtHandle art, bool& isMask)
{
    ASInt32 attributes = 0;
    // On failure, isMask is left as the caller set it; keepOnlyOnPath starts from false, and
    // ResetTransparency acts only when the read succeeds.
    if (sAIArt->GetArtUserAttr(art, kAIArtIsClipMask, &attributes) != kNoErr) return false;
    isMask = (attributes & kAIArtIsClipMask) != 0;
    return true;
}

// Applies a list of paint styles to a path.
void applyList(std::vector<PaintStyle> const& list, AIArtHandle art)
{
    PaintStyles styles;
    // The list replaces all of the path's paint styles, not only the ones it names.
    styles.getPaintStyles() = list;
    styles.applyPaintStyles(art);
}

// The common work of SetToFillOnly and SetToStrokeOnly on a path: removes the paints of the other operation;
// art left without paint gets the replacement, coloured like the first removed paint.
void keepOnlyOnPath(AIArtHandle art, std::vector<PaintStyle> const& replacement, PaintStyle::Operation kept)
{
    bool isMask = false;
    // Clipping masks keep their paint.
    if (readClipMask(art, isMask) && isMask) return;
    std::vector<PaintStyle> substitute = replacement;
    PaintStyles styles(art);
    std::vector<PaintStyle>& list = styles.getPaintStyles();
    bool removed = false;
    for (auto paint = list.begin(); paint != list.end();) {
        if (paint->getOperation() == kept) {
            ++paint;
            continue;
        }
        // Only the first removed paint hands its colour on. For [fill red, stroke blue] kept as
        // stroke, the fill is removed, the substitute takes red, and the stroke stays; the
        // substitute is applied only when nothing is left.
        if (!removed && !substitute.empty()) substitute.front().setColor(paint->getColor());
        removed = true;
        paint = list.erase(paint);
    }
    // A path with no paint styles at all also gets the replacement, in the replacement's own
    // colour, because the list is empty although nothing was removed.
    if (list.empty()) applyList(substitute, art);
    else if (removed) styles.applyPaintStyles(art);
}

// The same on a glyph run; the change is queued on the walking visitor.
void keepOnlyOnRun(ATE::IGlyphRun& run, std::vector<PaintStyle> const& replacement, bool keepFill, ArtVisitor* visitor)
{
    ATE::ICharFeatures features = run.GetCharFeatures();
    RunPaint const fill = runFill(features);
    RunPaint const stroke = runStroke(features);
    RunPaint const keptPaint = keepFill ? fill : stroke;
    RunPaint const removedPaint = keepFill ? stroke : fill;
    // A run with neither paint on gets the replacement's colour; only a paint that is on has one to hand on.
    AIPathStyle style{};
    // The host style is needed only to read the colour of a paint that is on; if that read fails,
    // the run is left as it is.
    if ((fill.on || stroke.on) && !pathStyleOf(features, style)) return;

    std::vector<PaintStyle> substitute = replacement;
    if (removedPaint.on && !substitute.empty())
        substitute.front().setColor(Color(keepFill ? style.stroke.color : style.fill.color));
    auto switchRemovedOff = [&] {
        if (keepFill) features.SetStroke(false);
        else features.SetFill(false);
    };
    // The kept paint is turned on only when it is assigned and off. An unassigned kept paint
    // leaves only the removal case below.
    if (keptPaint.assigned && !keptPaint.on) {
        // Without a substitute colour, the run is left fully unchanged, including its removed
        // paint.
        if (substitute.empty() || !setRunColor(features, keepFill, substitute.front().getColor())) return;
        if (keepFill) features.SetFill(true);
        else features.SetStroke(true);
        if (removedPaint.on) switchRemovedOff();
        queue(visitor, run, features);
    } else if (removedPaint.on) {
        switchRemovedOff();
        queue(visitor, run, features);
    }
}

// Recolours the painted fill and stroke of a path; the style is written back when `recolour` changed either.
template <typename Recolour>
void recolourPath(AIArtHandle art, Recolour const& recolour)
{
    AIPathStyle style{};
    // When the style cannot be read, the path is left as it is.
    if (sAIPathStyle->GetPathStyle(art, &style) != kNoErr) return;
    bool changed = false;
    auto update = [&](AIColor& record) {
        Color color(record);
        if (!recolour(color)) return;
        record = color.getAIColor();
        changed = true;
    };
    if (style.fillPaint) update(style.fill.color);
    if (style.strokePaint) update(style.stroke.color);
    // One write covers both fill and stroke.
    if (changed) sAIPathStyle->SetPathStyle(art, &style);
}

// Recolours the fill and stroke of a glyph run where they are on; the change is queued on the walking visitor.
template <typename Recolour>
void recolourRun(ATE::IGlyphRun& run, ArtVisitor* visitor, Recolour const& recolour)
{
    ATE::ICharFeatures features = run.GetCharFeatures();
    RunPaint const fill = runFill(features);
    RunPaint const stroke = runStroke(features);
    // Returns before any host conversion when there is nothing painted to recolour.
    if (!fill.on && !stroke.on) return;
    AIPathStyle style{};
    if (!pathStyleOf(features, style)) return;
    bool changed = false;
    auto update = [&](AIColor const& record, bool isFill) {
        Color color(record);
        // A paint counts as changed only if both the recolour and the host paint creation succeed.
        if (recolour(color) && setRunColor(features, isFill, color)) changed = true;
    };
    if (fill.on) update(style.fill.color, true);
    if (stroke.on) update(style.stroke.color, false);
    if (changed) queue(visitor, run, features);
}

void resetBlend(AIArtHandle art)
{
    AIBlendingMode mode = kAINormalBlendingMode;
    // Each value is written only when it differs; opacity at or above 0.99999 counts as full, so
    // 0.999995 is left alone.
    if (sAIBlendStyleSuite->GetBlendingMode(art, &mode) == kNoErr && mode != kAINormalBlendingMode)
        sAIBlendStyleSuite->SetBlendingMode(art, kAINormalBlendingMode);
    AIReal opacity = 1.0;
    if (sAIBlendStyleSuite->GetOpacity(art, &opacity) == kNoErr && opacity < 0.99999)
        sAIBlendStyleSuite->SetOpacity(art, 1.0);
}

} // namespace

// ---- DeleteObjects

DeleteObjects::DeleteObjects(bool deleteEmptied) : mDeleteEmptied(deleteEmptied) {}

void DeleteObjects::deleteIfEmpty(AIArtHandle art) const
{
    if (!mDeleteEmptied) return;
    AIArtHandle child = nullptr;
    // The host refuses to delete a layer's own group, so an emptied layer stays with its step.
    if (sAIArt->GetArtFirstChild(art, &child) == kNoErr && child == nullptr) sAIArt->DisposeArt(art);
}

void DeleteObjects::endVisitGroup(AIArtHandle& group) { deleteIfEmpty(group); }
void DeleteObjects::endVisitCompoundPath(AIArtHandle& art) { deleteIfEmpty(art); }
void DeleteObjects::actOnPath(AIArtHandle& art) { sAIArt->DisposeArt(art); }
void DeleteObjects::actOnRaster(AIArtHandle& art) { sAIArt->DisposeArt(art); }
void DeleteObjects::actOnPlaced(AIArtHandle& art) { sAIArt->DisposeArt(art); }
// Glyph runs are not deleted by this actor.
void DeleteObjects::actOnTextGlyphRun(ATE::IGlyphRun&) {}

// ---- SetColor

SetColor::SetColor(Color const& color) : mColor(color) {}

void SetColor::actOnColor(AIColor& color, bool& changed)
{
    // changed is set even when the new colour equals the old one.
    color = mColor.getAIColor();
    changed = true;
}

// ---- SetColorantsTint

SetColorantsTint::SetColorantsTint(double tint, Change change) : mTint(tint), mChange(change) {}

bool SetColorantsTint::updateColor(Color& color) const
{
    bool set = false;
    // Zero-tint colorants are included so that kRaiseToTint can lift them. With mTint 0.05, a tint
    // of 0 becomes 0.05 and 0.3 stays. kSetTint ignores differences up to 0.0001.
    for (std::string const& name : color.getColorants(Color::kColorantModeIncludeZero)) {
        double tint = 0;
        if (!color.getTint(name, tint)) continue;
        bool change = false;
        switch (mChange) {
        case kSetTint: change = std::fabs(tint - mTint) > 0.0001; break;
        case kRaiseToTint: change = tint < mTint; break;
        case kLowerToTint: change = tint > mTint; break;
        default: break;
        }
        // Reports a change only when setTint succeeded for at least one colorant.
        if (change && color.setTint(name, mTint)) set = true;
    }
    return set;
}

void SetColorantsTint::actOnPath(AIArtHandle& art)
{
    recolourPath(art, [this](Color& color) { return updateColor(color); });
}

void SetColorantsTint::actOnTextGlyphRun(ATE::IGlyphRun& run)
{
    recolourRun(run, getVisitor(), [this](Color& color) { return updateColor(color); });
}

// ---- SetSingleColorant

SetSingleColorant::SetSingleColorant(std::string const& colorantName, bool fullTint)
    : mColorantName(colorantName), mFullTint(fullTint)
{
}

void SetSingleColorant::beginVisiting(DocumentPtr& document, ArtVisitor& visitor)
{
    // The cache is cleared at both ends of a walk, so each walk resolves the name again against
    // its own document.
    mResolved.reset();
    ArtChanger::beginVisiting(document, visitor);
}

void SetSingleColorant::endVisiting(DocumentPtr& document, ArtVisitor& visitor)
{
    mResolved.reset();
    ArtChanger::endVisiting(document, visitor);
}

bool SetSingleColorant::replacement(Color const& old, Color& result)
{
    if (!mResolved) {
        // Resolved lazily on first use; a kNoneColor result stays cached, so the warning is logged
        // once per walk.
        mResolved = Color(mColorantName, 1.0);
        if (mResolved->getAIColor().kind == kNoneColor)
            NIMBREL_LOG_WARN(getLogger(), "the colorant \"" << mColorantName
                                          << "\" is neither a process ink nor a colour of the document; "
                                             "the art keeps its paint");
    }
    // An unresolvable name leaves every object's paint untouched for the whole walk.
    if (mResolved->getAIColor().kind == kNoneColor) return false;
    // Read before `result` is written: both may be the same colour.
    double const tint = mFullTint ? 1.0 : old.getMaximumTint(Color::kColorantModeRegistrationAsSpot);
    result = *mResolved;
    if (!mFullTint) result.setTint(mColorantName, tint);
    return true;
}

void SetSingleColorant::actOnPath(AIArtHandle& art)
{
    // The same Color is passed as both old and result, which is why replacement reads the tint
    // first.
    recolourPath(art, [this](Color& color) { return replacement(color, color); });
}

void SetSingleColorant::actOnColor(AIColor& color, bool& changed)
{
    Color result;
    // When no replacement exists, color and changed stay untouched.
    if (!replacement(Color(color), result)) return;
    color = result.getAIColor();
    changed = true;
}

void SetSingleColorant::actOnTextGlyphRun(ATE::IGlyphRun& run)
{
    recolourRun(run, getVisitor(), [this](Color& color) { return replacement(color, color); });
}

// ---- SetToFillOnly, SetToStrokeOnly

SetToFillOnly::SetToFillOnly(PaintStyles replacement) : mReplacement(std::move(replacement.getPaintStyles())) {}

// Paths keep their fill paints; other paints are removed and the colour passes to the replacement
// as in keepOnlyOnPath.
void SetToFillOnly::actOnPath(AIArtHandle& art) { keepOnlyOnPath(art, mReplacement, PaintStyle::kFill); }

void SetToFillOnly::actOnTextGlyphRun(ATE::IGlyphRun& run) { keepOnlyOnRun(run, mReplacement, true, getVisitor()); }

SetToStrokeOnly::SetToStrokeOnly(PaintStyles replacement) : mReplacement(std::move(replacement.getPaintStyles())) {}

void SetToStrokeOnly::actOnPath(AIArtHandle& art) { keepOnlyOnPath(art, mReplacement, PaintStyle::kStroke); }

void SetToStrokeOnly::actOnTextGlyphRun(ATE::IGlyphRun& run)
{
    keepOnlyOnRun(run, mReplacement, false, getVisitor());
}

// ---- SetToKnockout

void SetToKnockout::actOnRaster(AIArtHandle& art)
{
    ASBoolean overprint = false;
    // The raster is written only when the read succeeds and it overprints.
    if (sAIRaster->GetOverprint(art, &overprint) == kNoErr && overprint) sAIRaster->SetOverprint(art, false);
}

void SetToKnockout::actOnFillStyle(AIFillStyle& fill, bool& changed)
{
    // Fills that already knock out report no change.
    if (!fill.overprint) return;
    fill.overprint = false;
    changed = true;
}

void SetToKnockout::actOnStrokeStyle(AIStrokeStyle& stroke, bool& changed)
{
    if (!stroke.overprint) return;
    stroke.overprint = false;
    changed = true;
}

// ---- SetToOverprint

void SetToOverprint::actOnPath(AIArtHandle& art)
{
    AIPathStyle style{};
    if (sAIPathStyle->GetPathStyle(art, &style) != kNoErr) return;
    bool changed = false;
    // Only painted fill and stroke get overprint set.
    if (style.fillPaint && !style.fill.overprint) {
        style.fill.overprint = true;
        changed = true;
    }
    if (style.strokePaint && !style.stroke.overprint) {
        style.stroke.overprint = true;
        changed = true;
    }
    if (changed) sAIPathStyle->SetPathStyle(art, &style);
}

void SetToOverprint::actOnRaster(AIArtHandle& art)
{
    // Starting from true means a failed read leaves the raster unchanged.
    ASBoolean overprint = true;
    if (sAIRaster->GetOverprint(art, &overprint) == kNoErr && !overprint) sAIRaster->SetOverprint(art, true);
}

void SetToOverprint::actOnTextGlyphRun(ATE::IGlyphRun& run)
{
    ATE::ICharFeatures features = run.GetCharFeatures();
    bool changed = false;
    bool assigned = false;
    // Set only when the value is assigned across the run and currently off; mixed runs are left
    // alone.
    if (!features.GetFillOverPrint(&assigned) && assigned) {
        features.SetFillOverPrint(true);
        changed = true;
    }
    // Cleared so that the stroke read does not reuse the fill's result.
    assigned = false;
    if (!features.GetStrokeOverPrint(&assigned) && assigned) {
        features.SetStrokeOverPrint(true);
        changed = true;
    }
    if (changed) queue(getVisitor(), run, features);
}

// ---- ResetTransparency

void ResetTransparency::actOnGroup(AIArtHandle& group) { resetBlend(group); }
void ResetTransparency::actOnRaster(AIArtHandle& art) { resetBlend(art); }
void ResetTransparency::actOnPlaced(AIArtHandle& art) { resetBlend(art); }
void ResetTransparency::actOnText(AIArtHandle& art) { resetBlend(art); }

void ResetTransparency::actOnPath(AIArtHandle& art)
{
    bool isMask = true;
    // Clip masks, and paths whose mask state cannot be read, keep their blending.
    if (readClipMask(art, isMask) && !isMask) resetBlend(art);
}

// ---- ReorderProcessingStepLayer

ReorderProcessingStepLayer::ReorderProcessingStepLayer(AIPluginCore::Layer& layer, Direction direction)
    : mLayer(layer), mDirection(direction)
{
}

void ReorderProcessingStepLayer::endVisiting(DocumentPtr& document, ArtVisitor&)
{
    // The walking visitor's document is preferred; the layer's own document is the fallback.
    DocumentPtr layers = document != nullptr ? document : mLayer.getDocument();
    if (layers == nullptr) return;
    for (AIPluginCore::LayerPtr const& layer : layers->getLayers(layers)) {
        if (!StepLayerPlacement::isReference(*layer)) continue;
        // Only the first reference layer in getLayers order is used; if none exists, nothing
        // moves.
        mLayer.reOrder(*layer, true);
        return;
    }
}

} // namespace Nimbrel::AISorvanta::Visitors::Actors
