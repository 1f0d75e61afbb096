// The panel function trevalis.getAlertInfo: the record of one alert of a report with its actions and selectors,
// found by its instance ID. Keeps the task face's progress busy for the call; changes nothing but instance IDs.
#pragma once

#include "Trevalis/private/Extenders/Functions/TrevalisFunction.h"

namespace Nimbrel::Trevalis::Extenders::Functions {

class Trevalis_getAlertInfo : public ReportFunction {
public:
    explicit Trevalis_getAlertInfo(ReportLookup const& lookup);
    nlohmann::json execute(nlohmann::json const& parameters, ExtenderCore::Dispatcher const& dispatcher,
                           SystemCore::TaskFace const& taskFace) override;
};

} // namespace Nimbrel::Trevalis::Extenders::Functions
