/*
 * Finds and creates the top-level layers that carry processing steps, and the single layer marked
 * for erasor objects. The host's layer suite always acts on the current document, so every entry
 * first checks that `document` is current. Finders answer null when it is not; creators and
 * getDefaultColor throw. A new step layer goes on top when its step may sit anywhere. Otherwise it
 * goes directly above the topmost "reference" layer: a layer with no step, or with a defined step
 * that is not "anywhere". The erasor layer goes above the topmost layer with no step.
 * getDefaultColor gives an "anywhere" step layer a spot colour taken from its own art or from the
 * step's defaults.
 */
#include "AISorvanta/ProcessingStepsLayer.h"

#include "AIPluginCore/Dictionary.h"
#include "AIPluginCore/Exceptions.h"
#include "AIPluginCore/GetArtColorants.h"
#include "AIPluginCore/LayerVisitorFilter.h"
#include "AISorvanta/Logging.h"
#include "AISorvanta/Visitors/Checkers.h"
#include "AISorvanta/private/StepLayerPlacement.h"
#include "ArtMetadata/Info.h"
#include "ArtMetadata/InfoSet.h"
#include "HostSDK/AILayerSuite.h"
#include "SystemCore/LocalizationManager.h"
#include "SystemCore/LocalizationSetup.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace Nimbrel::AISorvanta {

using AIPluginCore::DocumentPtr;
using ArtMetadata::ProcessingSteps::Info;
using ArtMetadata::ProcessingSteps::InfoSet;
using ArtMetadata::ProcessingSteps::ProcessingStep;

namespace {

// The top-level layers of the current document, the topmost first; a host failure throws.
std::vector<AILayerHandle> topLevelLayers()
{
    // Index 0 is the topmost layer, so the vector keeps the host's top-to-bottom order.
    ASInt32 count = 0;
    if (ASErr const error = sAILayer->CountLayers(&count); error != kNoErr)
        throw AIPluginCore::Exceptions::Exception("the host cannot count the layers (error " +
                                                  std::to_string(error) + ")");
    std::vector<AILayerHandle> layers;
    for (ASInt32 index = 0; index < count; ++index) {
        AILayerHandle layer = nullptr;
        // Each failure carries the host's error code and, for a layer, its index.
        if (ASErr const error = sAILayer->GetNthLayer(index, &layer); error != kNoErr)
            throw AIPluginCore::Exceptions::Exception("the host cannot give layer " + std::to_string(index) +
                                                      " (error " + std::to_string(error) + ")");
        layers.push_back(layer);
    }
    return layers;
}

// Whether `document` is the host's current document; logs the operation when it is not.
bool isCurrent(DocumentPtr const& document, char const* operation)
{
    // A null document answers false without logging anything.
    return document != nullptr && document->checkIfCurrentDocument(operation, true);
}

// Refuses a document that is not the current one: the host's layer suite would work on another document.
void requireCurrent(DocumentPtr const& document, char const* operation)
{
    // The operation name is both logged by isCurrent and put into the exception text.
    if (!isCurrent(document, operation))
        throw AIPluginCore::Exceptions::Exception(std::string(operation) +
                                                  " called when this is not the front document");
}

// A new layer directly above the first layer that `stopsHere` accepts, or below all layers when none does.
template <typename StopsHere>
AIPluginCore::Layer addAboveFirst(DocumentPtr const& document, std::string const& name, StopsHere stopsHere)
{
    // Walking top-down means the new layer lands above the topmost layer that matches.
    for (AILayerHandle const handle : topLevelLayers()) {
        AIPluginCore::Layer reference(document, handle);
        if (stopsHere(reference)) return AIPluginCore::Layer::addLayer(document, true, reference, name);
    }
    // Reached when no top-level layer matches, including a document without layers.
    return AIPluginCore::Layer::addLayer(document, false, name);
}

} // namespace

namespace StepLayerPlacement {

std::optional<ProcessingStep> storedStep(AIPluginCore::Layer const& layer)
{
    ProcessingStep step;
    // A layer with no stored step gives nullopt, which compares unequal to every step.
    if (!layer.getProcessingStep(step)) return std::nullopt;
    return step;
}

bool isAnywhere(ProcessingStep const& step)
{
    // A step without a definition does not count as "anywhere".
    Info const* info = InfoSet::getInstance().getInfo(step);
    return info != nullptr && info->getArtPositioning() == Info::ArtPositioning::Anywhere;
}

bool isReference(AIPluginCore::Layer const& layer)
{
    std::optional<ProcessingStep> const step = storedStep(layer);
    // A layer without a step is a reference. A layer whose step has no definition is not, so it
    // never anchors a new layer.
    if (!step) return true;
    Info const* info = InfoSet::getInstance().getInfo(*step);
    return info != nullptr && info->getArtPositioning() != Info::ArtPositioning::Anywhere;
}

} // namespace StepLayerPlacement

using StepLayerPlacement::isAnywhere;
using StepLayerPlacement::storedStep;

ProcessingStepsLayer::ProcessingStepsLayer(DocumentPtr const& document, AILayerHandle const& layer)
    : Layer(document, layer)
{
}

ProcessingStepsLayerPtr ProcessingStepsLayer::getLayerByProcessingStep(DocumentPtr const& document,
                                                                       ProcessingStep const& step)
{
    // Unlike the creators, this answers null instead of throwing when the document is not in
    // front.
    if (!isCurrent(document, "ProcessingStepsLayer.getLayerByProcessingStep")) return nullptr;
    for (AILayerHandle const handle : topLevelLayers()) {
        auto layer = std::make_shared<ProcessingStepsLayer>(document, handle);
        // Only top-level layers are searched; the first layer with an equal stored step wins.
        if (storedStep(*layer) == step) return layer;
    }
    return nullptr;
}

ProcessingStepsLayerPtr ProcessingStepsLayer::getOrCreateByProcessingStep(DocumentPtr const& document,
                                                                          ProcessingStep const& step)
{
    // Throws before any search, so nothing is looked up or added for a document in the background.
    requireCurrent(document, "ProcessingStepsLayer.getOrCreateByProcessingStep");
    if (ProcessingStepsLayerPtr found = getLayerByProcessingStep(document, step)) return found;

    std::string const name = Info::getDefaultNameForNewLayer(step);
    AIPluginCore::Layer const created =
        isAnywhere(step) ? AIPluginCore::Layer::addLayer(document, true, name)
                         : addAboveFirst(document, name, StepLayerPlacement::isReference);
    auto layer = std::make_shared<ProcessingStepsLayer>(document, created.getAILayerHandle());
    // Storing the step is what lets getLayerByProcessingStep find this layer on the next call, so
    // a second layer for the same step is not created.
    layer->setProcessingStep(step);
    return layer;
}

ProcessingStepsLayerPtr ProcessingStepsLayer::getLayerForErasorObejcts(DocumentPtr const& document)
{
    if (!isCurrent(document, "ProcessingStepsLayer.getOrCreateForErasorObejcts")) return nullptr;
    for (AILayerHandle const handle : topLevelLayers()) {
        auto layer = std::make_shared<ProcessingStepsLayer>(document, handle);
        AIPluginCore::Dictionary record;
        // Passing false looks for an existing dictionary without creating one; the mark key alone
        // identifies the erasor layer, whatever the layer's name.
        if (layer->getNimbrelDictionary(record, false) && record.hasEntry(kErasorLayerMarkKey)) return layer;
    }
    return nullptr;
}

ProcessingStepsLayerPtr ProcessingStepsLayer::getOrCreateForErasorObejcts(DocumentPtr const& document)
{
    requireCurrent(document, "ProcessingStepsLayer.getOrCreateForErasorObejcts");
    if (ProcessingStepsLayerPtr found = getLayerForErasorObejcts(document)) return found;

    std::string const name = SystemCore::LocalizationManager::getInstance().localize(
        kErasorLayerNameKey, SystemCore::LocalizationSetup(kLoggerName));
    AIPluginCore::Layer const created = addAboveFirst(
        document, name, [](AIPluginCore::Layer const& layer) { return !storedStep(layer).has_value(); });
    auto layer = std::make_shared<ProcessingStepsLayer>(document, created.getAILayerHandle());
    AIPluginCore::Dictionary record;
    // true creates the dictionary when needed; when that fails the call throws, with the new layer
    // already added.
    if (!layer->getNimbrelDictionary(record, true))
        throw AIPluginCore::Exceptions::Exception("the erasor layer \"" + name + "\" cannot be marked");
    // This mark is the only thing getLayerForErasorObejcts tests.
    record.setEntry(kErasorLayerMarkKey, true);
    return layer;
}

void ProcessingStepsLayer::getDefaultColor(AIPluginCore::Color& color) const
{
    // Reset first, so every early return leaves a default Color, and callers treat that as "no
    // colour".
    color = AIPluginCore::Color();
    std::optional<ProcessingStep> const step = storedStep(*this);
    // Only a layer whose stored step is "anywhere" gets a colour.
    if (!step || !isAnywhere(*step)) return;

    DocumentPtr document = getDocument();
    requireCurrent(document, "ProcessingStepsLayer.getDefaultColor");
    // The filter limits the walk to this layer's art.
    AIPluginCore::Visitors::GetArtColorants colorants(std::make_unique<AIPluginCore::Visitors::LayerVisitorFilter>(*this));
    document->acceptArtVisitor(document, colorants);
    // A process or special ink ("Black", "All", ...) is no colour of its own: making a spot colour of that
    // name would print on the process plate, so the first other colorant counts, else the step's default.
    std::set<std::string> const& reserved = Visitors::Checkers::CheckColorantsNotUsedInLayers::kForbiddenColorants;
    std::set<std::string> const used = colorants.getColorants();
    // The set is ordered, so the first non-reserved name in that order wins. Example: {"Black",
    // "Varnish"} gives "Varnish", while {"Black"} alone falls back to the step's default name.
    auto const own = std::find_if(used.begin(), used.end(),
                                  [&](std::string const& colorant) { return reserved.count(colorant) == 0; });
    std::string const name = own == used.end() ? Info::getDefaultNameForNewColorant(*step) : *own;

    double L = 0;
    double a = 0;
    double b = 0;
    Info::getDefaultLabForNewColorant(L, a, b, *step);
    // The Lab values always come from the step's defaults, whichever name was chosen. A colour
    // already known under that name is found rather than made again.
    color = AIPluginCore::Color::createOrFindColorUsingLab(name, L, a, b);
}

} // namespace Nimbrel::AISorvanta
