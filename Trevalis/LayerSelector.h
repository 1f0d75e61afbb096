// A selector bound to one layer of the document, named by the layer's name. Its description puts the layer
// name in place of "%0". perform stays for the concrete selector to define.
#pragma once

#include "Trevalis/Selector.h"

#include <string>

namespace Nimbrel::Trevalis::Selectors {

class LayerSelector : public Selector {
public:
    LayerSelector(std::string const& type, std::string const& layerName);
    ~LayerSelector() override;

    void perform(Document& document, SystemCore::TaskFace const& taskFace) override = 0;
    // getType() translated in the framework's context with the layer name as "%0".
    std::string getDescription() const override;

    std::string const& getLayerName() const { return mLayerName; }

private:
    std::string mLayerName;
};

} // namespace Nimbrel::Trevalis::Selectors
