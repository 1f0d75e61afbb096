// The plug-in's visitors over processing-step layers: the steps whose layers hold art, the colorants of the art
// of step layers, and a filter that walks only layers with a step.
// Each is made for one walk and read afterwards; filters are owned by the visitor they are handed to.
// Reading a layer's step throws Exceptions::Exception on a host failure. Host main thread only.
#pragma once

#include "AIPluginCore/ArtVisitor.h"
#include "AIPluginCore/ArtVisitorFilter.h"
#include "AIPluginCore/GetArtColorants.h"
#include "AIPluginCore/ProcessingStepsLayersVisitorFilter.h"
#include "ArtMetadata/ProcessingStep.h"

#include <memory>
#include <set>

namespace Nimbrel::AISorvanta::Visitors {

using AIPluginCore::Visitors::ArtVisitor;
using AIPluginCore::Visitors::ArtVisitorFilter;

// The distinct steps of the layers that hold at least one visited path, placed object, image or glyph run.
// Layers without a step are not walked; foreign objects, plug-in art and unknown objects do not count.
class GetAssignedProccesingSteps : public ArtVisitor {
public:
    GetAssignedProccesingSteps();
    explicit GetAssignedProccesingSteps(std::unique_ptr<ArtVisitorFilter> filter);

    // A copy of the steps of the last walk, in ProcessingStep order.
    std::set<ArtMetadata::ProcessingSteps::ProcessingStep> getProcessingSteps() const { return mSteps; }

    void beginVisiting(AIPluginCore::DocumentPtr& document) override;
    VisitReply beginVisitLayer(AIPluginCore::Layer& layer) override;
    void endVisitLayer(AIPluginCore::Layer& layer) override;
    VisitReply visitPath(AIArtHandle& art) override;
    VisitReply visitRaster(AIArtHandle& art) override;
    VisitReply visitPlaced(AIArtHandle& art) override;
    VisitReply visitTextGlyphRun(ATE::IGlyphRun& run) override;

private:
    VisitReply found(VisitReply filtered);

    std::set<ArtMetadata::ProcessingSteps::ProcessingStep> mSteps;
    ArtMetadata::ProcessingSteps::ProcessingStep mCurrentStep;
    bool mFound = false;
};

// The colorants used by the art of the layers that a ProcessingStepsLayersVisitorFilter of `mode` lets in.
class GetProccesingStepsArtColorants : public AIPluginCore::Visitors::GetArtColorants {
public:
    explicit GetProccesingStepsArtColorants(AIPluginCore::Visitors::ProcessingStepsLayersVisitorFilter::Mode mode);
};

// Lets a walk into the layers that carry a processing step; all other nodes pass.
class ProcessingStepArtVisitorFilter : public ArtVisitorFilter {
public:
    ProcessingStepArtVisitorFilter();

    bool shouldVisitLayer(AIPluginCore::Layer const& layer) const override;
};

} // namespace Nimbrel::AISorvanta::Visitors
