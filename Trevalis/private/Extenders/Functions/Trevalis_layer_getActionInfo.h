// The panel function trevalis.layer.getActionInfo: the records of the actions of every alert about one layer,
// in report order, in one flat list; empty for a layer without alerts. Keeps the progress busy for the call.
#pragma once

#include "Trevalis/private/Extenders/Functions/TrevalisFunction.h"

namespace Nimbrel::Trevalis::Extenders::Functions {

class Trevalis_layer_getActionInfo : public ReportFunction {
public:
    explicit Trevalis_layer_getActionInfo(ReportLookup const& lookup);
    nlohmann::json execute(nlohmann::json const& parameters, ExtenderCore::Dispatcher const& dispatcher,
                           SystemCore::TaskFace const& taskFace) override;
};

} // namespace Nimbrel::Trevalis::Extenders::Functions
