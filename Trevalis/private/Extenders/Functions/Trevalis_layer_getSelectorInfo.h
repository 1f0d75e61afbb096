// The panel function trevalis.layer.getSelectorInfo: the records of the selectors of every alert about one
// layer, in report order, in one flat list; empty for a layer without alerts. Keeps the progress busy for the call.
#pragma once

#include "Trevalis/private/Extenders/Functions/TrevalisFunction.h"

namespace Nimbrel::Trevalis::Extenders::Functions {

class Trevalis_layer_getSelectorInfo : public ReportFunction {
public:
    explicit Trevalis_layer_getSelectorInfo(ReportLookup const& lookup);
    nlohmann::json execute(nlohmann::json const& parameters, ExtenderCore::Dispatcher const& dispatcher,
                           SystemCore::TaskFace const& taskFace) override;
};

} // namespace Nimbrel::Trevalis::Extenders::Functions
