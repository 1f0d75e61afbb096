/*
 * Admits layers by the processing step they carry, according to mMode; the constructor that takes
 * a step sets kStep.
 */
#include "AIPluginCore/ProcessingStepsLayersVisitorFilter.h"

#include "AIPluginCore/Layer.h"
#include "ArtMetadata/InfoSet.h"

namespace Nimbrel::AIPluginCore::Visitors {

using ArtMetadata::ProcessingSteps::Info;
using ArtMetadata::ProcessingSteps::InfoSet;
using ArtMetadata::ProcessingSteps::ProcessingStep;

ProcessingStepsLayersVisitorFilter::ProcessingStepsLayersVisitorFilter(Mode mode) : ArtVisitorFilter(true), mMode(mode)
{
}

ProcessingStepsLayersVisitorFilter::ProcessingStepsLayersVisitorFilter(ProcessingStep const& step)
    : ArtVisitorFilter(true), mStep(step), mMode(kStep)
{
}

bool ProcessingStepsLayersVisitorFilter::shouldVisitLayer(Layer const& layer) const
{
    ProcessingStep step;
    // A layer without a step passes in every mode except kStep.
    if (!layer.getProcessingStep(step)) return mMode != kStep;
    if (mMode == kWithoutStep) return false;
    Info const* info = InfoSet::getInstance().getInfo(step);
    // A step missing from InfoSet refuses the layer.
    if (info == nullptr) return false;
    // Any other mode admits only printing steps.
    if (mMode != kStep) return info->getIsPrinting();
    // In kStep, the layer's step info must match mStep in group, type and colorant; nothing else
    // is compared.
    return info->getGroup() == mStep.getGroup() && info->getType() == mStep.getType() &&
           info->getColorant() == mStep.getColorant();
}

} // namespace Nimbrel::AIPluginCore::Visitors
