/*
 * Answers the records of all actions offered by the alerts about one layer. The report picks its
 * layer alerts by exact name, and each alert's actions are appended in order to one flat array.
 */
#include "Trevalis/private/Extenders/Functions/Trevalis_layer_getActionInfo.h"

#include "SystemCore/Progress.h"
#include "SystemCore/TaskFace.h"
#include "Trevalis/Report.h"

namespace Nimbrel::Trevalis::Extenders::Functions {

Trevalis_layer_getActionInfo::Trevalis_layer_getActionInfo(ReportLookup const& lookup)
    : ReportFunction("getActionInfo", "\nget information on alerts on a layer.\n",
                     "string reportID, string layerName", lookup)
{
}

nlohmann::json Trevalis_layer_getActionInfo::execute(nlohmann::json const& parameters,
                                                     ExtenderCore::Dispatcher const& dispatcher,
                                                     SystemCore::TaskFace const& taskFace)
{
    SystemCore::Progress::BusyGuard const busy(taskFace.getProgress());
    auto const report = findReport(parameters, dispatcher, taskFace);
    // Begun as an array, so a layer without actions still answers [].
    auto actions = nlohmann::json::array();
    // getAlertsForLayer matches the name byte for byte and yields only layer alerts. An unknown
    // name gives an empty array, not a failure.
    for (auto const& alert : report->getAlertsForLayer(getStringParameter(parameters, "layerName"))) {
        // Null actions are skipped, and an alert without actions adds nothing to the list.
        for (auto const& action : alert->getActions())
            if (action) actions.push_back(actionInfo(*action));
    }
    return {{"actions", std::move(actions)}};
}

} // namespace Nimbrel::Trevalis::Extenders::Functions
