// Where step layers go, shared by the layer creation and the layer re-ordering actor: the definition catalogue's
// art positioning of a step, and the layer above which a layer of a step that is not positioned anywhere sits.
#pragma once

#include "AIPluginCore/Layer.h"
#include "ArtMetadata/ProcessingStep.h"

#include <optional>

namespace Nimbrel::AISorvanta::StepLayerPlacement {

// The layer's stored step; none when it carries no step.
std::optional<ArtMetadata::ProcessingSteps::ProcessingStep> storedStep(AIPluginCore::Layer const& layer);
// Whether the catalogue defines the step with the art positioning Anywhere.
bool isAnywhere(ArtMetadata::ProcessingSteps::ProcessingStep const& step);
// Whether a new or moved step layer that is not positioned anywhere goes directly above `layer`: it carries no
// step, or its step is defined with another art positioning than Anywhere (undefined steps are passed over).
bool isReference(AIPluginCore::Layer const& layer);

} // namespace Nimbrel::AISorvanta::StepLayerPlacement
