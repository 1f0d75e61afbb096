// A filter that lets a walk into one layer only: the one with the host handle of the layer it was made with.
// Everything else passes.
#pragma once

#include "AIPluginCore/ArtVisitorFilter.h"

namespace Nimbrel::AIPluginCore::Visitors {

class LayerVisitorFilter : public ArtVisitorFilter {
public:
    explicit LayerVisitorFilter(Layer const& layer);

    bool shouldVisitLayer(Layer const& layer) const override;

private:
    AILayerHandle mLayer;
};

} // namespace Nimbrel::AIPluginCore::Visitors
