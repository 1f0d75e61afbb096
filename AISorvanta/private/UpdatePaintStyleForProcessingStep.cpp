/*
 * Builds, once per layer and colour, the list of check-and-act visitors that fit a processing-step
 * layer, then runs that list over single art objects. The constructor asks each candidate checker
 * whether it would visit the layer and keeps only those pairs. perform refuses to run unless the
 * document is the front one, then walks one art object with each kept visitor in turn. The layer
 * and document are held by reference, so both must outlive this object.
 */
#include "AISorvanta/UpdatePaintStyleForProcessingStep.h"

#include "AIPluginCore/Art.h"
#include "AIPluginCore/CheckAndActArtVisitor.h"
#include "AIPluginCore/Exceptions.h"
#include "AIPluginCore/PaintStyles.h"
#include "AISorvanta/Visitors/Actors.h"
#include "AISorvanta/Visitors/Checkers.h"

namespace Nimbrel::AISorvanta {

using AIPluginCore::Color;
using AIPluginCore::PaintStyles;
using AIPluginCore::Visitors::ArtVisitor;
using AIPluginCore::Visitors::CheckAndActArtVisitor;
namespace Actors = Visitors::Actors;
namespace Checkers = Visitors::Checkers;

UpdatePaintStyleForProcessingStep::UpdatePaintStyleForProcessingStep(ProcessingStepsLayer& layer, Color const& color,
                                                                     AIPluginCore::DocumentPtr& document)
    : mLayer(layer), mDocument(document)
{
    // Only the first colorant in set order is kept; when the colour has none, mColorantName keeps
    // its default and the last pair is still offered with it.
    std::set<std::string> const colorants = color.getColorants(Color::kColorantModeDefault);
    if (!colorants.empty()) mColorantName = *colorants.begin();

    // Each checker decides from the layer's step definition whether its fix applies to this layer.
    auto offer = [&](std::unique_ptr<AIPluginCore::Visitors::Checkers::ArtChecker> checker,
                     std::unique_ptr<AIPluginCore::Visitors::Actors::ArtActor> actor) {
        // beginVisitLayer serves here only as a filter: a checker that does not return kVisit is
        // dropped together with its actor.
        if (checker->beginVisitLayer(mLayer) != ArtVisitor::kVisit) return;
        mVisitors.push_back(std::make_unique<CheckAndActArtVisitor>(std::move(checker), std::move(actor)));
    };
    // Kept visitors run in this order on each object: overprint, transparency reset, stroke only,
    // fill only, tint raise, single colorant.
    offer(std::make_unique<Checkers::CheckNoKnockOutObjectsInLayers>(), std::make_unique<Actors::SetToOverprint>());
    offer(std::make_unique<Checkers::CheckTransparencyInLayer>(), std::make_unique<Actors::ResetTransparency>());
    offer(std::make_unique<Checkers::CheckStrokeOnlyInLayer>(),
          std::make_unique<Actors::SetToStrokeOnly>(PaintStyles::createBlackOverprintStroke(0.1)));
    offer(std::make_unique<Checkers::CheckFillOnlyInLayer>(),
          std::make_unique<Actors::SetToFillOnly>(PaintStyles::createBlackOverprintFill()));
    // With kRaiseToTint, any colorant tint below 0.05 is raised to 0.05, and higher tints stay as
    // they are.
    offer(std::make_unique<Checkers::CheckMinimumColorantValueInLayer>(0.0, false),
          std::make_unique<Actors::SetColorantsTint>(0.05, Actors::SetColorantsTint::kRaiseToTint));
    offer(std::make_unique<Checkers::CheckOtherColorantsInLayer>(mColorantName),
          std::make_unique<Actors::SetSingleColorant>(mColorantName, false));
}

UpdatePaintStyleForProcessingStep::~UpdatePaintStyleForProcessingStep() = default;

bool UpdatePaintStyleForProcessingStep::perform(AIArtHandle art, SystemCore::TaskFace const&)
{
    // An empty list returns before the front-document check, so nothing is thrown in that case.
    if (mVisitors.empty()) return true;
    // A walk of another document would change nothing and say nothing.
    if (mDocument == nullptr || !mDocument->checkIfCurrentDocument("UpdatePaintStyleForProcessingStep.perform", true))
        throw AIPluginCore::Exceptions::Exception(
            "UpdatePaintStyleForProcessingStep.perform called when this is not the front document");
    // Every visitor walks from the same shared Art object, the same layer and the same document.
    auto object = std::make_shared<AIPluginCore::Art>(art);
    for (std::unique_ptr<ArtVisitor> const& visitor : mVisitors) object->acceptArtVisitor(object, mLayer, mDocument, *visitor);
    return true;
}

} // namespace Nimbrel::AISorvanta
