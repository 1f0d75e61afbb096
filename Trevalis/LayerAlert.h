// An alert about one layer of the document, named by the layer's name. Its description puts the layer name
// in place of "%0". The report answers severities and alerts per layer from these alerts only.
#pragma once

#include "Trevalis/Alert.h"

#include <string>

namespace Nimbrel::Trevalis::Alerts {

class LayerAlert : public Alert {
public:
    LayerAlert(std::string const& type, Severity severity, std::string const& layerName);
    ~LayerAlert() override;

    // The type translated in the framework's context with the layer name as "%0".
    std::string getDescription() const override;

    std::string const& getLayerName() const { return mLayerName; }

private:
    std::string mLayerName;
};

} // namespace Nimbrel::Trevalis::Alerts
