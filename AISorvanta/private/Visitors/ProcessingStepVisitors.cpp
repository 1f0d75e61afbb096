/*
 * Provides visitors and a layer filter built on the processing step a layer may carry.
 * GetAssignedProccesingSteps clears its result when a walk begins, remembers each layer's step and
 * resets a found flag as the layer begins, and sets that flag in the art callbacks. When the layer
 * ends, the step is added to the result if the flag is set. The colorant visitor is
 * GetArtColorants with a layer filter in the chosen mode, and the filter admits a layer exactly
 * when it carries a step.
 */
#include "AISorvanta/Visitors/ProcessingStepVisitors.h"

#include "AIPluginCore/Layer.h"

namespace Nimbrel::AISorvanta::Visitors {

using AIPluginCore::DocumentPtr;
using AIPluginCore::Layer;
using AIPluginCore::Visitors::ProcessingStepsLayersVisitorFilter;
using ArtMetadata::ProcessingSteps::ProcessingStep;

// ---- GetAssignedProccesingSteps

GetAssignedProccesingSteps::GetAssignedProccesingSteps() = default;

GetAssignedProccesingSteps::GetAssignedProccesingSteps(std::unique_ptr<ArtVisitorFilter> filter)
    : ArtVisitor(std::move(filter))
{
}

void GetAssignedProccesingSteps::beginVisiting(DocumentPtr& document)
{
    mSteps.clear();
    ArtVisitor::beginVisiting(document);
}

ArtVisitor::VisitReply GetAssignedProccesingSteps::beginVisitLayer(Layer& layer)
{
    // Reset before the base filter runs, so no layer inherits the flag of the one before.
    mFound = false;
    // Any reply other than kVisit from the base filter is passed on as is.
    if (VisitReply const reply = ArtVisitor::beginVisitLayer(layer); reply != kVisit) return reply;
    ProcessingStep step;
    if (!layer.getProcessingStep(step)) return kSkip;
    // Kept so that endVisitLayer can record it once art has been found.
    mCurrentStep = step;
    return kVisit;
}

void GetAssignedProccesingSteps::endVisitLayer(Layer& layer)
{
    // The step is recorded only when at least one art item in the layer passed the filters.
    if (mFound) mSteps.insert(mCurrentStep);
    ArtVisitor::endVisitLayer(layer);
}

ArtVisitor::VisitReply GetAssignedProccesingSteps::found(VisitReply filtered)
{
    // Art that the filters turned away is passed on unchanged; art that passed sets the flag and
    // answers kSkip.
    if (filtered != kVisit) return filtered;
    mFound = true;
    return kSkip;
}

ArtVisitor::VisitReply GetAssignedProccesingSteps::visitPath(AIArtHandle& art) { return found(ArtVisitor::visitPath(art)); }

ArtVisitor::VisitReply GetAssignedProccesingSteps::visitRaster(AIArtHandle& art)
{
    return found(ArtVisitor::visitRaster(art));
}

ArtVisitor::VisitReply GetAssignedProccesingSteps::visitPlaced(AIArtHandle& art)
{
    return found(ArtVisitor::visitPlaced(art));
}

// The text object itself passed the filters; its runs are not asked again.
ArtVisitor::VisitReply GetAssignedProccesingSteps::visitTextGlyphRun(ATE::IGlyphRun&) { return found(kVisit); }

// ---- GetProccesingStepsArtColorants

GetProccesingStepsArtColorants::GetProccesingStepsArtColorants(ProcessingStepsLayersVisitorFilter::Mode mode)
    : GetArtColorants(std::make_unique<ProcessingStepsLayersVisitorFilter>(mode))
{
}

// ---- ProcessingStepArtVisitorFilter

ProcessingStepArtVisitorFilter::ProcessingStepArtVisitorFilter() : ArtVisitorFilter(true) {}

bool ProcessingStepArtVisitorFilter::shouldVisitLayer(Layer const& layer) const
{
    ProcessingStep step;
    // A layer is admitted exactly when it carries a step.
    return layer.getProcessingStep(step);
}

} // namespace Nimbrel::AISorvanta::Visitors
