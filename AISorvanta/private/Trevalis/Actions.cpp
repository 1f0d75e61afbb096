/*
 * Implements the fix actions of the rules framework that repair step layers. A fix finds its
 * target layers and, for each one, builds a checker and an actor and walks the layer through
 * walkLayer. StepLayerAction records targets by document identity, host handle and stored step
 * through addLayer(). targetLayers() resolves those records again in the current host document, or
 * falls back to every layer of the action's name when none was recorded. repair() gives each
 * target the same kind of checker and actor; repairEach() lets a fix choose per layer or pass a
 * layer over. ReorderProcessingStepLayer walks no art: it re-orders the last target layer against
 * the first artwork layer.
 */
#include "AISorvanta/Trevalis/Actions.h"

#include "AIPluginCore/Color.h"
#include "AIPluginCore/Layer.h"
#include "AIPluginCore/PaintStyles.h"
#include "AISorvanta/Logging.h"
#include "AISorvanta/SorvantaDocument.h"
#include "AISorvanta/Visitors/Actors.h"
#include "AISorvanta/Visitors/Checkers.h"
#include "AISorvanta/private/StepLayerPlacement.h"
#include "AISorvanta/private/Trevalis/LayerWalk.h"
#include "ArtMetadata/Info.h"
#include "SystemCore/StatusMessageCollector.h"
#include "SystemCore/TaskFace.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace Nimbrel::AISorvanta::Trevalis::Actions {
namespace {

namespace Checkers = Visitors::Checkers;
namespace Actors = Visitors::Actors;
using ArtMetadata::ProcessingSteps::Info;
using ArtMetadata::ProcessingSteps::ProcessingStep;

// The overprint fix is also offered for layers of steps kept off the artwork (a die line, dimensions), which the
// preflight's knock-out check passes over as a whole: in the fix, the check looks at every layer of the action's
// name that carries a step, so the offered fix does what it says there too. A layer of that name without a step
// is artwork and keeps its knockouts.
class KnockOutObjectsInNamedLayers : public Checkers::CheckNoKnockOutObjectsInLayers {
public:
    // The answer is given per layer during the walk, so a layer of the name that carries no step
    // is skipped whole, together with its art.
    AIPluginCore::Visitors::ArtVisitor::VisitReply beginVisitLayer(AIPluginCore::Layer& layer) override
    {
        return StepLayerPlacement::storedStep(layer) ? AIPluginCore::Visitors::ArtVisitor::kVisit
                                                     : AIPluginCore::Visitors::ArtVisitor::kSkip;
    }
};

// The standard colorant of the layer's step, made in the document with its standard Lab colour when the
// document has no colour of that name yet. Empty, with nothing made, when the layer's step is not defined as
// "Anywhere", or the definition gives no name.
std::string standardColorantOf(AIPluginCore::Layer const& layer)
{
    // An absent step and a step not positioned Anywhere both give an empty result without touching
    // the document.
    std::optional<ProcessingStep> const step = StepLayerPlacement::storedStep(layer);
    if (!step || !StepLayerPlacement::isAnywhere(*step)) return {};
    std::string const name = Info::getDefaultNameForNewColorant(*step);
    // A definition with no default name makes nothing, so no unnamed colour is created.
    if (name.empty()) return {};
    double L = 0.0;
    double a = 0.0;
    double b = 0.0;
    Info::getDefaultLabForNewColorant(L, a, b, *step);
    // Its result is not kept; callers use only the returned name, which matches the colour found
    // or made.
    AIPluginCore::Color::createOrFindColorUsingLab(name, L, a, b);
    return name;
}

} // namespace

// ---- The layers of a fix

StepLayerAction::~StepLayerAction() = default;

// The identity is 0 when the layer's document is not a SorvantaDocument, so only the host handle
// can find that layer again. The stored step is recorded now so that targetLayers() can reject a
// layer whose step has changed since.
void StepLayerAction::addLayer(AIPluginCore::Layer const& layer)
{
    auto const* const tracked = dynamic_cast<SorvantaDocument const*>(layer.getDocument().get());
    Target target{tracked != nullptr ? tracked->layerIdentity(layer.getAILayerHandle()) : 0, layer.getAILayerHandle(),
                  StepLayerPlacement::storedStep(layer)};
    // A layer already recorded with the same identity and handle is not added twice; steps are not
    // compared, so the first recorded step wins.
    for (Target const& known : mTargets)
        if (known.identity == target.identity && known.layer == target.layer) return;
    mTargets.push_back(std::move(target));
}

std::vector<AIPluginCore::LayerPtr> StepLayerAction::targetLayers(AIPluginCore::DocumentPtr& host) const
{
    std::vector<AIPluginCore::LayerPtr> const layers = host->getLayers(host);
    std::vector<AIPluginCore::LayerPtr> found;
    // With no recorded layer, the result is every layer whose name equals the action's layer name,
    // in the host's layer order, with or without a step.
    if (mTargets.empty()) {
        for (AIPluginCore::LayerPtr const& layer : layers)
            if (layer->getName() == getLayerName()) found.push_back(layer);
        return found;
    }
    auto const* const tracked = dynamic_cast<SorvantaDocument const*>(host.get());
    for (Target const& target : mTargets) {
        // The identity wins over the stored handle when both the document and the record have one,
        // so a layer whose handle changed can still be found.
        AILayerHandle const handle =
            tracked != nullptr && target.identity != 0 ? tracked->layerWithIdentity(target.identity) : target.layer;
        // A target that resolves to no handle is dropped without a message.
        if (handle == nullptr) continue;
        for (AIPluginCore::LayerPtr const& layer : layers)
            if (layer->getAILayerHandle() == handle && StepLayerPlacement::storedStep(*layer) == target.step)
                found.push_back(layer);
    }
    return found;
}

namespace {

using Checker = std::unique_ptr<AIPluginCore::Visitors::Checkers::ArtChecker>;
using Actor = std::unique_ptr<AIPluginCore::Visitors::Actors::ArtActor>;

// The walk of a fix: each of the action's layers, with the checker and the actor that `make(layer, checker,
// actor)` makes for it; a layer for which it answers false is passed over.
template <typename Make>
void repairEach(StepLayerAction const& action, Nimbrel::Trevalis::Document& document,
                SystemCore::TaskFace const& taskFace, Make make)
{
    // currentHostDocument throws when the document is missing or not current, so the fix then
    // aborts before any layer is touched.
    AIPluginCore::DocumentPtr host = currentHostDocument(document, taskFace, action.getType());
    for (AIPluginCore::LayerPtr const& layer : action.targetLayers(host)) {
        Checker checker;
        Actor actor;
        // When make answers false, the layer is passed over with nothing walked.
        if (make(*layer, checker, actor)) walkLayer(host, *layer, std::move(checker), std::move(actor));
    }
}

// The walk of a fix whose checker and actor are made alike for each of its layers by `makeChecker()` and
// `makeActor()`.
template <typename MakeChecker, typename MakeActor>
void repair(StepLayerAction const& action, Nimbrel::Trevalis::Document& document,
            SystemCore::TaskFace const& taskFace, MakeChecker makeChecker, MakeActor makeActor)
{
    // A fresh checker and actor are made for each layer because walkLayer takes ownership of them.
    repairEach(action, document, taskFace, [&](AIPluginCore::Layer const&, Checker& checker, Actor& actor) {
        checker = makeChecker();
        actor = makeActor();
        return true;
    });
}

} // namespace

// ---- ACT_PS_0001

FixOtherColorantsInLayer::FixOtherColorantsInLayer(std::string const& layerName, std::string const& colorant)
    : StepLayerAction(kFixOtherColorantsInLayerType, layerName), mColorant(colorant)
{
}

FixOtherColorantsInLayer::~FixOtherColorantsInLayer() = default;

void FixOtherColorantsInLayer::perform(Nimbrel::Trevalis::Document& document, SystemCore::TaskFace const& taskFace)
{
    // Every target layer gets the colorant given at construction, unlike
    // SetStandardColorantInLayer, where each layer takes its own.
    repair(
        *this, document, taskFace, [&] { return std::make_unique<Checkers::CheckOtherColorantsInLayer>(mColorant); },
        [&] { return std::make_unique<Actors::SetSingleColorant>(mColorant, false); });
}

std::string FixOtherColorantsInLayer::getDescription() const
{
    // The layer name fills %0 and the stored colorant fills %1.
    return describeWithColorant(getType(), getLayerName(), mColorant);
}

// ---- ACT_PS_0002

SetObjectsInLayerToOverprint::SetObjectsInLayerToOverprint(std::string const& layerName)
    : StepLayerAction(kSetObjectsInLayerToOverprintType, layerName)
{
}

SetObjectsInLayerToOverprint::~SetObjectsInLayerToOverprint() = default;

void SetObjectsInLayerToOverprint::perform(Nimbrel::Trevalis::Document& document,
                                           SystemCore::TaskFace const& taskFace)
{
    // The knock-out check is the subclass above, so layers of the name that carry a step are fixed
    // even when the preflight passes them over.
    repair(
        *this, document, taskFace, [&] { return std::make_unique<KnockOutObjectsInNamedLayers>(); },
        [&] { return std::make_unique<Actors::SetToOverprint>(); });
}

// ---- ACT_PS_0003

SetObjectsInLayerToStrokeOnly::SetObjectsInLayerToStrokeOnly(std::string const& layerName)
    : StepLayerAction(kSetObjectsInLayerToStrokeOnlyType, layerName)
{
}

SetObjectsInLayerToStrokeOnly::~SetObjectsInLayerToStrokeOnly() = default;

void SetObjectsInLayerToStrokeOnly::perform(Nimbrel::Trevalis::Document& document,
                                            SystemCore::TaskFace const& taskFace)
{
    repair(
        *this, document, taskFace, [&] { return std::make_unique<Checkers::CheckStrokeOnlyInLayer>(); },
        [&] { return std::make_unique<Actors::SetToStrokeOnly>(AIPluginCore::PaintStyles::createBlackOverprintStroke(0.1)); });
}

// ---- ACT_PS_0004

SetStandardColorantInLayer::SetStandardColorantInLayer(std::string const& layerName)
    : StepLayerAction(kSetStandardColorantInLayerType, layerName)
{
}

SetStandardColorantInLayer::~SetStandardColorantInLayer() = default;

void SetStandardColorantInLayer::perform(Nimbrel::Trevalis::Document& document, SystemCore::TaskFace const& taskFace)
{
    // Each layer takes its own step's colorant: layers of one name may carry different steps.
    repairEach(*this, document, taskFace, [](AIPluginCore::Layer const& layer, Checker& checker, Actor& actor) {
        // A layer whose step is not Anywhere or has no default name is passed over. For any other
        // layer the colour is made in the document before the walk, even when the check then finds
        // nothing to fix.
        std::string const standard = standardColorantOf(layer);
        if (standard.empty()) return false;
        checker = std::make_unique<Checkers::CheckOtherColorantsInLayer>(standard);
        actor = std::make_unique<Actors::SetSingleColorant>(standard, true);
        return true;
    });
}

// Described without a colorant, since each layer may take a different one.
std::string SetStandardColorantInLayer::getDescription() const { return LayerAction::getDescription(); }

// ---- ACT_PS_0005

SetObjectsInLayerToFillOnly::SetObjectsInLayerToFillOnly(std::string const& layerName)
    : StepLayerAction(kSetObjectsInLayerToFillOnlyType, layerName)
{
}

SetObjectsInLayerToFillOnly::~SetObjectsInLayerToFillOnly() = default;

void SetObjectsInLayerToFillOnly::perform(Nimbrel::Trevalis::Document& document, SystemCore::TaskFace const& taskFace)
{
    repair(
        *this, document, taskFace, [&] { return std::make_unique<Checkers::CheckFillOnlyInLayer>(); },
        [&] { return std::make_unique<Actors::SetToFillOnly>(AIPluginCore::PaintStyles::createBlackOverprintFill()); });
}

// ---- ACT_PS_0006 to ACT_PS_0008

DeleteImagesInLayer::DeleteImagesInLayer(std::string const& layerName)
    : StepLayerAction(kDeleteImagesInLayerType, layerName)
{
}

DeleteImagesInLayer::~DeleteImagesInLayer() = default;

void DeleteImagesInLayer::perform(Nimbrel::Trevalis::Document& document, SystemCore::TaskFace const& taskFace)
{
    // All three delete fixes share DeleteObjects(true) and differ only in their checker.
    repair(
        *this, document, taskFace, [&] { return std::make_unique<Checkers::CheckNoImagesInLayer>(); },
        [&] { return std::make_unique<Actors::DeleteObjects>(true); });
}

DeletePlacedInLayer::DeletePlacedInLayer(std::string const& layerName)
    : StepLayerAction(kDeletePlacedInLayerType, layerName)
{
}

DeletePlacedInLayer::~DeletePlacedInLayer() = default;

void DeletePlacedInLayer::perform(Nimbrel::Trevalis::Document& document, SystemCore::TaskFace const& taskFace)
{
    repair(
        *this, document, taskFace, [&] { return std::make_unique<Checkers::CheckNoPlacedInLayer>(); },
        [&] { return std::make_unique<Actors::DeleteObjects>(true); });
}

DeleteClipPathsInLayer::DeleteClipPathsInLayer(std::string const& layerName)
    : StepLayerAction(kDeleteClipPathsInLayerType, layerName)
{
}

DeleteClipPathsInLayer::~DeleteClipPathsInLayer() = default;

void DeleteClipPathsInLayer::perform(Nimbrel::Trevalis::Document& document, SystemCore::TaskFace const& taskFace)
{
    repair(
        *this, document, taskFace, [&] { return std::make_unique<Checkers::CheckNoClipPathsInLayer>(); },
        [&] { return std::make_unique<Actors::DeleteObjects>(true); });
}

// ---- ACT_PS_0009

ReorderProcessingStepLayer::ReorderProcessingStepLayer(std::string const& layerName, Direction direction)
    : StepLayerAction(kReorderProcessingStepLayerType, layerName), mDirection(direction)
{
}

ReorderProcessingStepLayer::~ReorderProcessingStepLayer() = default;

void ReorderProcessingStepLayer::perform(Nimbrel::Trevalis::Document& document, SystemCore::TaskFace const& taskFace)
{
    AIPluginCore::DocumentPtr host = currentHostDocument(document, taskFace, getType());
    // Resolved before the scan, since the targets must be excluded from the reference search.
    std::vector<AIPluginCore::LayerPtr> const targets = targetLayers(host);
    // No target layer: nothing is moved and no message is added.
    if (targets.empty()) return;
    // The last of them, as the last layer of the name was taken when no layer was added.
    AIPluginCore::LayerPtr const target = targets.back();
    AIPluginCore::LayerPtr reference;
    // Layers are scanned in the host's order, so the first non-target reference layer is the one
    // used; excluding the targets keeps a target from serving as its own reference.
    for (AIPluginCore::LayerPtr const& layer : host->getLayers(host)) {
        bool const isTarget = std::any_of(targets.begin(), targets.end(), [&](AIPluginCore::LayerPtr const& known) {
            return known->getAILayerHandle() == layer->getAILayerHandle();
        });
        // The first artwork layer: without step, or with a step defined off the "Anywhere" positioning.
        if (!isTarget && StepLayerPlacement::isReference(*layer)) {
            reference = layer;
            break;
        }
    }
    // When no artwork layer exists, nothing moves and no message is added.
    if (!reference) return;
    // Only a failed re-order adds a message; the message names the action's layer name.
    if (!target->reOrder(*reference, true))
        taskFace.getStatusMessageCollector()
            ->addLocalizableMessage(SystemCore::StatusMessage::kError, "Layer could not be re-ordered",
                                    "Layer %0 could not be re-ordered", kLoggerName)
            ->add(getLayerName());
}

// ---- ACT_PS_0010 to ACT_PS_0012

FixZeroTintColorantsInLayer::FixZeroTintColorantsInLayer(std::string const& layerName)
    : StepLayerAction(kFixZeroTintColorantsInLayerType, layerName)
{
}

FixZeroTintColorantsInLayer::~FixZeroTintColorantsInLayer() = default;

void FixZeroTintColorantsInLayer::perform(Nimbrel::Trevalis::Document& document,
                                          SystemCore::TaskFace const& taskFace)
{
    repairEach(*this, document, taskFace, [](AIPluginCore::Layer const& layer, Checker& checker, Actor& actor) {
        // The name is not used here, but the call still makes the standard colour in the document
        // for layers positioned Anywhere.
        if (standardColorantOf(layer).empty()) return false;
        checker = std::make_unique<Checkers::CheckMinimumColorantValueInLayer>(0.0, false);
        actor = std::make_unique<Actors::SetColorantsTint>(0.05, Actors::SetColorantsTint::kRaiseToTint);
        return true;
    });
}

// Like SetStandardColorantInLayer, the description carries no colorant.
std::string FixZeroTintColorantsInLayer::getDescription() const { return LayerAction::getDescription(); }

ResetTransparencyInLayer::ResetTransparencyInLayer(std::string const& layerName)
    : StepLayerAction(kResetTransparencyInLayerType, layerName)
{
}

ResetTransparencyInLayer::~ResetTransparencyInLayer() = default;

void ResetTransparencyInLayer::perform(Nimbrel::Trevalis::Document& document, SystemCore::TaskFace const& taskFace)
{
    repair(
        *this, document, taskFace, [&] { return std::make_unique<Checkers::CheckTransparencyInLayer>(); },
        [&] { return std::make_unique<Actors::ResetTransparency>(); });
}

ResetRegistrationColorInLayer::ResetRegistrationColorInLayer(std::string const& layerName)
    : StepLayerAction(kResetRegistrationColorInLayerType, layerName)
{
}

ResetRegistrationColorInLayer::~ResetRegistrationColorInLayer() = default;

void ResetRegistrationColorInLayer::perform(Nimbrel::Trevalis::Document& document,
                                            SystemCore::TaskFace const& taskFace)
{
    // The actor is given the fixed colorant name "Black", whatever colorant the registration
    // colour had.
    repair(
        *this, document, taskFace, [&] { return std::make_unique<Checkers::CheckNoRegistrationColorInLayer>(); },
        [&] { return std::make_unique<Actors::SetSingleColorant>("Black", true); });
}

} // namespace Nimbrel::AISorvanta::Trevalis::Actions
