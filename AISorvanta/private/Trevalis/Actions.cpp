#include "AISorvanta/Trevalis/Actions.h"

#include "AIPluginCore/Color.h"
#include "AIPluginCore/Layer.h"
#include "AIPluginCore/PaintStyles.h"
#include "AISorvanta/Logging.h"
#include "AISorvanta/Visitors/Actors.h"
#include "AISorvanta/Visitors/Checkers.h"
#include "AISorvanta/private/StepLayerPlacement.h"
#include "AISorvanta/private/Trevalis/LayerWalk.h"
#include "ArtMetadata/Info.h"
#include "SystemCore/StatusMessageCollector.h"
#include "SystemCore/TaskFace.h"

#include <memory>
#include <optional>

namespace Nimbrel::AISorvanta::Trevalis::Actions {
namespace {

namespace Checkers = Visitors::Checkers;
namespace Actors = Visitors::Actors;
using ArtMetadata::ProcessingSteps::Info;
using ArtMetadata::ProcessingSteps::ProcessingStep;
using LayerAction = Nimbrel::Trevalis::Actions::LayerAction;

// The overprint fix is also offered for layers of steps kept off the artwork (a die line, dimensions), which the
// preflight's knock-out check passes over as a whole: in the fix, the check looks at every layer of the action's
// name that carries a step, so the offered fix does what it says there too. A layer of that name without a step
// is artwork and keeps its knockouts.
class KnockOutObjectsInNamedLayers : public Checkers::CheckNoKnockOutObjectsInLayers {
public:
    AIPluginCore::Visitors::ArtVisitor::VisitReply beginVisitLayer(AIPluginCore::Layer& layer) override
    {
        return StepLayerPlacement::storedStep(layer) ? AIPluginCore::Visitors::ArtVisitor::kVisit
                                                     : AIPluginCore::Visitors::ArtVisitor::kSkip;
    }
};

// The walk of a fix: every layer named as the action's, the checker choosing what the actor repairs.
template <typename Checker, typename Actor>
void repair(LayerAction const& action, Nimbrel::Trevalis::Document& document, SystemCore::TaskFace const& taskFace,
            std::unique_ptr<Checker> checker, std::unique_ptr<Actor> actor)
{
    AIPluginCore::DocumentPtr host = currentHostDocument(document, taskFace, action.getType());
    walkLayersNamed(host, action.getLayerName(), std::move(checker), std::move(actor));
}

// The standard colorant of the (first) layer named `layerName`, made in the document with its standard Lab
// colour when the document has no colour of that name yet. Empty, with nothing made, when there is no such
// layer, its step is not defined as "Anywhere", or the definition gives no name.
std::string standardColorantOf(AIPluginCore::DocumentPtr& host, std::string const& layerName)
{
    AIPluginCore::LayerPtr const layer = AIPluginCore::Layer::getLayerByName(host, layerName);
    if (!layer) return {};
    std::optional<ProcessingStep> const step = StepLayerPlacement::storedStep(*layer);
    if (!step || !StepLayerPlacement::isAnywhere(*step)) return {};
    std::string const name = Info::getDefaultNameForNewColorant(*step);
    if (name.empty()) return {};
    double L = 0.0;
    double a = 0.0;
    double b = 0.0;
    Info::getDefaultLabForNewColorant(L, a, b, *step);
    AIPluginCore::Color::createOrFindColorUsingLab(name, L, a, b);
    return name;
}

} // namespace

// ---- ACT_PS_0001

FixOtherColorantsInLayer::FixOtherColorantsInLayer(std::string const& layerName, std::string const& colorant)
    : LayerAction(kFixOtherColorantsInLayerType, layerName), mColorant(colorant)
{
}

FixOtherColorantsInLayer::~FixOtherColorantsInLayer() = default;

void FixOtherColorantsInLayer::perform(Nimbrel::Trevalis::Document& document, SystemCore::TaskFace const& taskFace)
{
    repair(*this, document, taskFace, std::make_unique<Checkers::CheckOtherColorantsInLayer>(mColorant),
           std::make_unique<Actors::SetSingleColorant>(mColorant, false));
}

std::string FixOtherColorantsInLayer::getDescription() const
{
    return describeWithColorant(getType(), getLayerName(), mColorant);
}

// ---- ACT_PS_0002

SetObjectsInLayerToOverprint::SetObjectsInLayerToOverprint(std::string const& layerName)
    : LayerAction(kSetObjectsInLayerToOverprintType, layerName)
{
}

SetObjectsInLayerToOverprint::~SetObjectsInLayerToOverprint() = default;

void SetObjectsInLayerToOverprint::perform(Nimbrel::Trevalis::Document& document,
                                           SystemCore::TaskFace const& taskFace)
{
    repair(*this, document, taskFace, std::make_unique<KnockOutObjectsInNamedLayers>(),
           std::make_unique<Actors::SetToOverprint>());
}

// ---- ACT_PS_0003

SetObjectsInLayerToStrokeOnly::SetObjectsInLayerToStrokeOnly(std::string const& layerName)
    : LayerAction(kSetObjectsInLayerToStrokeOnlyType, layerName)
{
}

SetObjectsInLayerToStrokeOnly::~SetObjectsInLayerToStrokeOnly() = default;

void SetObjectsInLayerToStrokeOnly::perform(Nimbrel::Trevalis::Document& document,
                                            SystemCore::TaskFace const& taskFace)
{
    repair(*this, document, taskFace, std::make_unique<Checkers::CheckStrokeOnlyInLayer>(),
           std::make_unique<Actors::SetToStrokeOnly>(AIPluginCore::PaintStyles::createBlackOverprintStroke(0.1)));
}

// ---- ACT_PS_0004

SetStandardColorantInLayer::SetStandardColorantInLayer(std::string const& layerName)
    : LayerAction(kSetStandardColorantInLayerType, layerName)
{
}

SetStandardColorantInLayer::~SetStandardColorantInLayer() = default;

void SetStandardColorantInLayer::perform(Nimbrel::Trevalis::Document& document, SystemCore::TaskFace const& taskFace)
{
    AIPluginCore::DocumentPtr host = currentHostDocument(document, taskFace, getType());
    std::string const standard = standardColorantOf(host, getLayerName());
    if (standard.empty()) return;
    walkLayersNamed(host, getLayerName(), std::make_unique<Checkers::CheckOtherColorantsInLayer>(standard),
                    std::make_unique<Actors::SetSingleColorant>(standard, true));
}

std::string SetStandardColorantInLayer::getDescription() const { return LayerAction::getDescription(); }

// ---- ACT_PS_0005

SetObjectsInLayerToFillOnly::SetObjectsInLayerToFillOnly(std::string const& layerName)
    : LayerAction(kSetObjectsInLayerToFillOnlyType, layerName)
{
}

SetObjectsInLayerToFillOnly::~SetObjectsInLayerToFillOnly() = default;

void SetObjectsInLayerToFillOnly::perform(Nimbrel::Trevalis::Document& document, SystemCore::TaskFace const& taskFace)
{
    repair(*this, document, taskFace, std::make_unique<Checkers::CheckFillOnlyInLayer>(),
           std::make_unique<Actors::SetToFillOnly>(AIPluginCore::PaintStyles::createBlackOverprintFill()));
}

// ---- ACT_PS_0006 to ACT_PS_0008

DeleteImagesInLayer::DeleteImagesInLayer(std::string const& layerName)
    : LayerAction(kDeleteImagesInLayerType, layerName)
{
}

DeleteImagesInLayer::~DeleteImagesInLayer() = default;

void DeleteImagesInLayer::perform(Nimbrel::Trevalis::Document& document, SystemCore::TaskFace const& taskFace)
{
    repair(*this, document, taskFace, std::make_unique<Checkers::CheckNoImagesInLayer>(),
           std::make_unique<Actors::DeleteObjects>(true));
}

DeletePlacedInLayer::DeletePlacedInLayer(std::string const& layerName)
    : LayerAction(kDeletePlacedInLayerType, layerName)
{
}

DeletePlacedInLayer::~DeletePlacedInLayer() = default;

void DeletePlacedInLayer::perform(Nimbrel::Trevalis::Document& document, SystemCore::TaskFace const& taskFace)
{
    repair(*this, document, taskFace, std::make_unique<Checkers::CheckNoPlacedInLayer>(),
           std::make_unique<Actors::DeleteObjects>(true));
}

DeleteClipPathsInLayer::DeleteClipPathsInLayer(std::string const& layerName)
    : LayerAction(kDeleteClipPathsInLayerType, layerName)
{
}

DeleteClipPathsInLayer::~DeleteClipPathsInLayer() = default;

void DeleteClipPathsInLayer::perform(Nimbrel::Trevalis::Document& document, SystemCore::TaskFace const& taskFace)
{
    repair(*this, document, taskFace, std::make_unique<Checkers::CheckNoClipPathsInLayer>(),
           std::make_unique<Actors::DeleteObjects>(true));
}

// ---- ACT_PS_0009

ReorderProcessingStepLayer::ReorderProcessingStepLayer(std::string const& layerName, Direction direction)
    : LayerAction(kReorderProcessingStepLayerType, layerName), mDirection(direction)
{
}

ReorderProcessingStepLayer::~ReorderProcessingStepLayer() = default;

void ReorderProcessingStepLayer::perform(Nimbrel::Trevalis::Document& document, SystemCore::TaskFace const& taskFace)
{
    AIPluginCore::DocumentPtr host = currentHostDocument(document, taskFace, getType());
    AIPluginCore::LayerPtr target;
    AIPluginCore::LayerPtr reference;
    for (AIPluginCore::LayerPtr const& layer : host->getLayers(host)) {
        if (layer->getName() == getLayerName()) {
            target = layer;
            continue;
        }
        // The first artwork layer: without step, or with a step defined off the "Anywhere" positioning.
        if (!reference && StepLayerPlacement::isReference(*layer)) reference = layer;
    }
    if (!target || !reference) return;
    if (!target->reOrder(*reference, true))
        taskFace.getStatusMessageCollector()
            ->addLocalizableMessage(SystemCore::StatusMessage::kError, "Layer could not be re-ordered",
                                    "Layer %0 could not be re-ordered", kLoggerName)
            ->add(getLayerName());
}

// ---- ACT_PS_0010 to ACT_PS_0012

FixZeroTintColorantsInLayer::FixZeroTintColorantsInLayer(std::string const& layerName)
    : LayerAction(kFixZeroTintColorantsInLayerType, layerName)
{
}

FixZeroTintColorantsInLayer::~FixZeroTintColorantsInLayer() = default;

void FixZeroTintColorantsInLayer::perform(Nimbrel::Trevalis::Document& document,
                                          SystemCore::TaskFace const& taskFace)
{
    AIPluginCore::DocumentPtr host = currentHostDocument(document, taskFace, getType());
    if (standardColorantOf(host, getLayerName()).empty()) return;
    walkLayersNamed(host, getLayerName(), std::make_unique<Checkers::CheckMinimumColorantValueInLayer>(0.0, false),
                    std::make_unique<Actors::SetColorantsTint>(0.05, Actors::SetColorantsTint::kRaiseToTint));
}

std::string FixZeroTintColorantsInLayer::getDescription() const { return LayerAction::getDescription(); }

ResetTransparencyInLayer::ResetTransparencyInLayer(std::string const& layerName)
    : LayerAction(kResetTransparencyInLayerType, layerName)
{
}

ResetTransparencyInLayer::~ResetTransparencyInLayer() = default;

void ResetTransparencyInLayer::perform(Nimbrel::Trevalis::Document& document, SystemCore::TaskFace const& taskFace)
{
    repair(*this, document, taskFace, std::make_unique<Checkers::CheckTransparencyInLayer>(),
           std::make_unique<Actors::ResetTransparency>());
}

ResetRegistrationColorInLayer::ResetRegistrationColorInLayer(std::string const& layerName)
    : LayerAction(kResetRegistrationColorInLayerType, layerName)
{
}

ResetRegistrationColorInLayer::~ResetRegistrationColorInLayer() = default;

void ResetRegistrationColorInLayer::perform(Nimbrel::Trevalis::Document& document,
                                            SystemCore::TaskFace const& taskFace)
{
    repair(*this, document, taskFace, std::make_unique<Checkers::CheckNoRegistrationColorInLayer>(),
           std::make_unique<Actors::SetSingleColorant>("Black", true));
}

} // namespace Nimbrel::AISorvanta::Trevalis::Actions
