/*
 * Admits only the layer whose host handle matches the one taken at construction, so another layer
 * with the same name is refused.
 */
#include "AIPluginCore/LayerVisitorFilter.h"

#include "AIPluginCore/Layer.h"

namespace Nimbrel::AIPluginCore::Visitors {

LayerVisitorFilter::LayerVisitorFilter(Layer const& layer) : ArtVisitorFilter(true), mLayer(layer.getAILayerHandle())
{
}

bool LayerVisitorFilter::shouldVisitLayer(Layer const& layer) const { return layer.getAILayerHandle() == mLayer; }

} // namespace Nimbrel::AIPluginCore::Visitors
