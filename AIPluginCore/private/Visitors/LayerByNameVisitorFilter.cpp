/*
 * Admits a layer only when its name is exactly mName; when several layers share that name, each of
 * them is admitted.
 */
#include "AIPluginCore/LayerByNameVisitorFilter.h"

#include "AIPluginCore/Layer.h"

namespace Nimbrel::AIPluginCore::Visitors {

LayerByNameVisitorFilter::LayerByNameVisitorFilter(std::string const& name) : ArtVisitorFilter(true), mName(name) {}

bool LayerByNameVisitorFilter::shouldVisitLayer(Layer const& layer) const { return layer.getName() == mName; }

} // namespace Nimbrel::AIPluginCore::Visitors
