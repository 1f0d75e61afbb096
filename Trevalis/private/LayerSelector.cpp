/*
 * A selector bound to one layer name; its description combines the selector's type with that layer
 * name.
 */
#include "Trevalis/LayerSelector.h"

#include "Trevalis/private/Description.h"

namespace Nimbrel::Trevalis::Selectors {

LayerSelector::LayerSelector(std::string const& type, std::string const& layerName)
    : Selector(type), mLayerName(layerName)
{
}

LayerSelector::~LayerSelector() = default;

std::string LayerSelector::getDescription() const
{
    return describe(getType(), mLayerName);
}

} // namespace Nimbrel::Trevalis::Selectors
