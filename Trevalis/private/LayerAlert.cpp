/*
 * An alert about one named layer; Report groups severities and alerts by that name, and the
 * description combines type and layer.
 */
#include "Trevalis/LayerAlert.h"

#include "Trevalis/private/Description.h"

namespace Nimbrel::Trevalis::Alerts {

LayerAlert::LayerAlert(std::string const& type, Severity severity, std::string const& layerName)
    : Alert(type, severity), mLayerName(layerName)
{
}

LayerAlert::~LayerAlert() = default;

std::string LayerAlert::getDescription() const
{
    return describe(getType(), mLayerName);
}

} // namespace Nimbrel::Trevalis::Alerts
