// A filter that lets a walk into the layers whose name equals a given name byte for byte (case-sensitive, no
// trimming). Everything else passes.
#pragma once

#include "AIPluginCore/ArtVisitorFilter.h"

#include <string>

namespace Nimbrel::AIPluginCore::Visitors {

class LayerByNameVisitorFilter : public ArtVisitorFilter {
public:
    explicit LayerByNameVisitorFilter(std::string const& name);

    bool shouldVisitLayer(Layer const& layer) const override;

private:
    std::string mName;
};

} // namespace Nimbrel::AIPluginCore::Visitors
