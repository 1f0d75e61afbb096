// An action that works on one layer of the document, named by the layer's name. Its description puts the
// layer name in place of "%0". perform stays for the concrete action to define.
#pragma once

#include "Trevalis/Action.h"

#include <string>

namespace Nimbrel::Trevalis::Actions {

class LayerAction : public Action {
public:
    LayerAction(std::string const& type, std::string const& layerName);
    ~LayerAction() override;

    void perform(Document& document, SystemCore::TaskFace const& taskFace) override = 0;
    // The type translated in the framework's context with the layer name as "%0".
    std::string getDescription() const override;

    std::string const& getLayerName() const { return mLayerName; }

private:
    std::string mLayerName;
};

} // namespace Nimbrel::Trevalis::Actions
