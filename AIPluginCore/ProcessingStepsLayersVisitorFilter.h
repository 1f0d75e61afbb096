// A filter that lets a walk into layers by their processing step, looked up in the definition catalogue
// (InfoSet::getInstance()):
// - made with a step (mode kStep): the layers whose step's definition has that step's group, type and colorant;
// - mode kWithoutStep: the layers without a step;
// - mode kWithoutStepOrPrinting (and any higher mode): those and the layers whose step is defined as printing.
// A layer whose step has no definition passes in no mode. Everything other than layers passes.
// Reading a layer's step may throw Exceptions::Exception (host failure) or IncompatibleAIDataType.
#pragma once

#include "AIPluginCore/ArtVisitorFilter.h"
#include "ArtMetadata/ProcessingStep.h"

#include <cstdint>

namespace Nimbrel::AIPluginCore::Visitors {

class ProcessingStepsLayersVisitorFilter : public ArtVisitorFilter {
public:
    enum Mode : std::int32_t {
        kStep = 0,
        kWithoutStep = 1,
        kWithoutStepOrPrinting = 2,
    };

    // An empty step and the mode.
    explicit ProcessingStepsLayersVisitorFilter(Mode mode);
    // The step, mode kStep.
    explicit ProcessingStepsLayersVisitorFilter(ArtMetadata::ProcessingSteps::ProcessingStep const& step);

    bool shouldVisitLayer(Layer const& layer) const override;

private:
    ArtMetadata::ProcessingSteps::ProcessingStep mStep;
    Mode mMode;
};

} // namespace Nimbrel::AIPluginCore::Visitors
