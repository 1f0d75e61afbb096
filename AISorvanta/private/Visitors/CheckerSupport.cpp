/*
 * Implements the shared checker helpers. Host reads report failure through a false or empty result
 * rather than throwing, and the step lookup yields a null definition when the layer has no step or
 * the catalogue has no entry. readRunPaint feeds runColors, and readPathStyle feeds pathColors, so
 * paths and glyph runs reach callers in one PaintedColors form.
 */
#include "AISorvanta/private/Visitors/CheckerSupport.h"

#include "AIPluginCore/Color.h"
#include "AIPluginCore/ColorantSet.h"
#include "ArtMetadata/InfoSet.h"
#include "HostSDK/AIATEPaintSuite.h"
#include "HostSDK/AIArtSuite.h"

namespace Nimbrel::AISorvanta::Visitors::Checkers::Support {

using ArtMetadata::ProcessingSteps::InfoSet;
using ArtMetadata::ProcessingSteps::ProcessingStep;

LayerStep layerStep(AIPluginCore::Layer const& layer)
{
    LayerStep result;
    ProcessingStep step;
    result.hasStep = layer.getProcessingStep(step);
    // The catalogue is consulted only when the layer actually stores a step.
    if (result.hasStep) result.definition = InfoSet::getInstance().getInfo(step);
    return result;
}

bool isPositionedAt(LayerStep const& step, Info::ArtPositioning positioning)
{
    // A missing definition never matches a positioning.
    return step.definition != nullptr && step.definition->getArtPositioning() == positioning;
}

bool holdsArtTypes(LayerStep const& step, std::set<Info::ArtTypes> const& types)
{
    // The step's single art type must be one of the given set; no definition gives false.
    return step.definition != nullptr && types.count(step.definition->getArtTypes()) != 0;
}

bool readPathStyle(AIArtHandle art, AIPathStyle& style)
{
    // A missing suite counts as a refusal.
    return sAIPathStyle != nullptr && sAIPathStyle->GetPathStyle(art, &style) == kNoErr;
}

bool readRunPaint(ATE::IGlyphRun& run, RunPaint& paint)
{
    ATE::ICharFeatures const features = run.GetCharFeatures();
    bool fillAssigned = false;
    bool strokeAssigned = false;
    bool const fill = features.GetFill(&fillAssigned);
    bool const stroke = features.GetStroke(&strokeAssigned);
    paint.fillOn = fillAssigned && fill;
    paint.strokeOn = strokeAssigned && stroke;
    // fillOn and strokeOn are filled in before this return, but style is left untouched in this
    // case.
    if (!paint.fillOn && !paint.strokeOn) return false;
    return sAIATEPaint != nullptr && sAIATEPaint->GetAIPathStyle(features.GetRef(), &paint.style) == kNoErr;
}

bool pathColors(AIArtHandle art, PaintedColors& colors)
{
    AIPathStyle style{};
    if (!readPathStyle(art, style)) return false;
    // Both colours are copied whatever the flags, so callers must check fill and stroke before
    // using them.
    colors.fill = style.fillPaint;
    colors.stroke = style.strokePaint;
    colors.fillColor = style.fill.color;
    colors.strokeColor = style.stroke.color;
    return true;
}

bool runColors(ATE::IGlyphRun& run, PaintedColors& colors)
{
    RunPaint paint;
    if (!readRunPaint(run, paint)) return false;
    colors.fill = paint.fillOn;
    colors.stroke = paint.strokeOn;
    colors.fillColor = paint.style.fill.color;
    colors.strokeColor = paint.style.stroke.color;
    return true;
}

bool isClippingPath(AIArtHandle art, bool& known)
{
    ASInt32 attributes = 0;
    known = sAIArt != nullptr && sAIArt->GetArtUserAttr(art, kAIArtIsClipMask, &attributes) == kNoErr;
    // When known is false, the result is also false; callers must read known to tell an unmarked
    // path from an unreadable one.
    return known && (attributes & kAIArtIsClipMask) != 0;
}

std::set<std::string> colorantsOf(AIColor const& color)
{
    return AIPluginCore::Color(color).getColorants(AIPluginCore::Color::kColorantModeDefault);
}

std::set<std::string> contentColorantsOf(AIArtHandle art)
{
    std::set<std::string> names;
    // Collecting the names into a set merges duplicate colorant names into one entry.
    for (AIPluginCore::Colorant const& colorant : AIPluginCore::ColorantSet(art).getColorants())
        names.insert(colorant.getName());
    return names;
}

} // namespace Nimbrel::AISorvanta::Visitors::Checkers::Support
