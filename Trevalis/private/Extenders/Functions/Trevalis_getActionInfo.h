// The panel function trevalis.getActionInfo: the record of one action of a report, found by its instance ID.
// Keeps the task face's progress busy for the call; changes nothing but instance IDs not yet made.
#pragma once

#include "Trevalis/private/Extenders/Functions/TrevalisFunction.h"

namespace Nimbrel::Trevalis::Extenders::Functions {

class Trevalis_getActionInfo : public ReportFunction {
public:
    explicit Trevalis_getActionInfo(ReportLookup const& lookup);
    nlohmann::json execute(nlohmann::json const& parameters, ExtenderCore::Dispatcher const& dispatcher,
                           SystemCore::TaskFace const& taskFace) override;
};

} // namespace Nimbrel::Trevalis::Extenders::Functions
