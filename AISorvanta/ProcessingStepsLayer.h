// The layer that holds the art of one processing step, and the layer for erasor objects: found in, or created
// and placed into, the host's current document. A document has at most one layer per step; the step is the one
// stored in the layer (Layer::getProcessingStep), compared in group, type and colorant.
// Placement: layers of steps whose definition lets their art lie anywhere go on top of all layers; every other
// step layer, and the erasor layer, goes directly above the first layer below that top block that is ordinary
// (no step) or whose step is defined with another art positioning; at the bottom when there is none.
// A light value like Layer (it keeps its document alive). Searches answer null for a document that is not the
// current one (and log it); creating refuses it with Exceptions::Exception, so nothing is ever created in
// another document. Host failures of the layer suite throw Exceptions::Exception. Host main thread only.
#pragma once

#include "AIPluginCore/Color.h"
#include "AIPluginCore/Layer.h"
#include "ArtMetadata/ProcessingStep.h"

#include <memory>

namespace Nimbrel::AISorvanta {

// The localization key (context "com.nimbrel.aisorvanta") of the erasor layer's name.
inline constexpr char kErasorLayerNameKey[] = "Erasor Objects for Processing Steps";
// The boolean entry of the "Nimbrel" sub-dictionary that marks the erasor layer.
inline constexpr char kErasorLayerMarkKey[] = "ErasorForProcessingStepObjects";

class ProcessingStepsLayer;
using ProcessingStepsLayerPtr = std::shared_ptr<ProcessingStepsLayer>;

class ProcessingStepsLayer : public AIPluginCore::Layer {
public:
    ProcessingStepsLayer(AIPluginCore::DocumentPtr const& document, AILayerHandle const& layer);

    // The topmost top-level layer whose stored step equals `step`; null when there is none or `document` is not
    // the current document.
    static ProcessingStepsLayerPtr getLayerByProcessingStep(AIPluginCore::DocumentPtr const& document,
                                                            ArtMetadata::ProcessingSteps::ProcessingStep const& step);
    // The step's layer; when missing, a new layer named Info::getDefaultNameForNewLayer(step), placed as said
    // above and carrying the step. Never null.
    static ProcessingStepsLayerPtr getOrCreateByProcessingStep(
        AIPluginCore::DocumentPtr const& document, ArtMetadata::ProcessingSteps::ProcessingStep const& step);
    // The topmost layer marked as the erasor layer; null when none or not the current document.
    static ProcessingStepsLayerPtr getLayerForErasorObejcts(AIPluginCore::DocumentPtr const& document);
    // The erasor layer; when missing, a new marked layer with the translated erasor name, directly above the
    // first layer without a step (at the bottom when every layer has one). Never null.
    static ProcessingStepsLayerPtr getOrCreateForErasorObejcts(AIPluginCore::DocumentPtr const& document);

    // The colour art of this layer is painted with: for a step whose definition lets its art lie anywhere, the
    // spot colour of the first colorant the layer's art uses (or of the step's default colorant name, made
    // from the step's default Lab when the document lacks it); no paint for every other layer, which tells
    // callers not to repaint. Throws Exceptions::Exception when the document is not the current one.
    void getDefaultColor(AIPluginCore::Color& color) const;
};

} // namespace Nimbrel::AISorvanta
