// The sub-group "layer" of "trevalis": the actions, alerts and selectors of the alerts about one layer of a
// report. Made by the "trevalis" group, which takes its functions over.
#pragma once

#include "ExtenderCore/Group.h"
#include "Trevalis/Extenders/Trevalis.h"

namespace Nimbrel::Trevalis::Extenders {

class Trevalis_layer : public ExtenderCore::Group {
public:
    explicit Trevalis_layer(ReportLookup const& reportLookup);
    ~Trevalis_layer() override;
};

} // namespace Nimbrel::Trevalis::Extenders
