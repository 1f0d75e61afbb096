// Makes the paint of art that was moved or copied into a processing-step layer fit the step: built once for the
// target layer and its colour, then applied to each object. From the definition of the layer's step it chooses
// check-and-act walks (a preflight checker paired with the actor that mends what it finds), run in this order:
// overprint and no transparency (art positioned anywhere), strokes only (art type strokes), fills only (art type
// areas), minimum ink tint (any art type but "any"), the layer's single colorant (art positioned anywhere).
// Borrows the layer (it must outlive this object); owns its walks. Host failures while reading or changing
// paint reach the caller as the foundation's exceptions. Host main thread only.
#pragma once

#include "AIPluginCore/ArtVisitor.h"
#include "AIPluginCore/Color.h"
#include "AIPluginCore/Document.h"
#include "AISorvanta/ProcessingStepsLayer.h"
#include "SystemCore/TaskFace.h"

#include <memory>
#include <string>
#include <vector>

namespace Nimbrel::AISorvanta {

class UpdatePaintStyleForProcessingStep {
public:
    // `color` is the layer's colour (ProcessingStepsLayer::getDefaultColor); its first colorant is the one art
    // is repainted with (none: the empty name).
    UpdatePaintStyleForProcessingStep(ProcessingStepsLayer& layer, AIPluginCore::Color const& color,
                                      AIPluginCore::DocumentPtr& document);
    ~UpdatePaintStyleForProcessingStep();
    UpdatePaintStyleForProcessingStep(UpdatePaintStyleForProcessingStep const&) = delete;
    UpdatePaintStyleForProcessingStep& operator=(UpdatePaintStyleForProcessingStep const&) = delete;

    // Runs the chosen walks, in order, over `art` and everything inside it, as if it were in the layer.
    // Answers true; throws Exceptions::Exception when the document is not the host's current one.
    bool perform(AIArtHandle art, SystemCore::TaskFace const& taskFace);

    std::string const& getColorantName() const { return mColorantName; }

private:
    ProcessingStepsLayer& mLayer;
    std::string mColorantName;
    AIPluginCore::DocumentPtr mDocument;
    std::vector<std::unique_ptr<AIPluginCore::Visitors::ArtVisitor>> mVisitors;
};

} // namespace Nimbrel::AISorvanta
