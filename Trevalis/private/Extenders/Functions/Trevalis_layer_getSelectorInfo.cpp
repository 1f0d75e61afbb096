/*
 * Answers the layer group's getSelectorInfo: walks the alerts about the named layer in report
 * order and gathers the selectorInfo record of each of their selectors into one flat array under
 * "selectors", with the progress held busy for the call.
 */
#include "Trevalis/private/Extenders/Functions/Trevalis_layer_getSelectorInfo.h"

#include "SystemCore/Progress.h"
#include "SystemCore/TaskFace.h"
#include "Trevalis/Report.h"

namespace Nimbrel::Trevalis::Extenders::Functions {

Trevalis_layer_getSelectorInfo::Trevalis_layer_getSelectorInfo(ReportLookup const& lookup)
    : ReportFunction("getSelectorInfo", "\nget information on alerts on a layer.\n",
                     "string reportID, string layerName", lookup)
{
}

nlohmann::json Trevalis_layer_getSelectorInfo::execute(nlohmann::json const& parameters,
                                                       ExtenderCore::Dispatcher const& dispatcher,
                                                       SystemCore::TaskFace const& taskFace)
{
    SystemCore::Progress::BusyGuard const busy(taskFace.getProgress());
    auto const report = findReport(parameters, dispatcher, taskFace);
    auto selectors = nlohmann::json::array();
    // Selectors from several alerts are neither grouped nor deduplicated; a layer without alerts
    // gives an empty array.
    for (auto const& alert : report->getAlertsForLayer(getStringParameter(parameters, "layerName"))) {
        // Null selectors in an alert's list are skipped rather than dereferenced.
        for (auto const& selector : alert->getSelectors())
            if (selector) selectors.push_back(selectorInfo(*selector));
    }
    return {{"selectors", std::move(selectors)}};
}

} // namespace Nimbrel::Trevalis::Extenders::Functions
