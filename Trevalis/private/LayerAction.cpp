/*
 * An action bound to one layer name, whose description combines its type with that layer name.
 */
#include "Trevalis/LayerAction.h"

#include "Trevalis/private/Description.h"

namespace Nimbrel::Trevalis::Actions {

LayerAction::LayerAction(std::string const& type, std::string const& layerName)
    : Action(type), mLayerName(layerName)
{
}

LayerAction::~LayerAction() = default;

std::string LayerAction::getDescription() const
{
    return describe(getType(), mLayerName);
}

} // namespace Nimbrel::Trevalis::Actions
