/*
 * Answers the layer group's getAlertInfo: the record alertInfo makes for each alert about the
 * named layer of the report found from the parameters, in report order, under the key "alerts".
 */
#include "Trevalis/private/Extenders/Functions/Trevalis_layer_getAlertInfo.h"

#include "SystemCore/Progress.h"
#include "SystemCore/TaskFace.h"
#include "Trevalis/Report.h"

namespace Nimbrel::Trevalis::Extenders::Functions {

Trevalis_layer_getAlertInfo::Trevalis_layer_getAlertInfo(ReportLookup const& lookup)
    : ReportFunction("getAlertInfo", "\nget information on alerts on a layer.\n",
                     "string reportID, string layerName", lookup)
{
}

nlohmann::json Trevalis_layer_getAlertInfo::execute(nlohmann::json const& parameters,
                                                    ExtenderCore::Dispatcher const& dispatcher,
                                                    SystemCore::TaskFace const& taskFace)
{
    // The guard holds the task's progress busy until execute returns or throws.
    SystemCore::Progress::BusyGuard const busy(taskFace.getProgress());
    auto const report = findReport(parameters, dispatcher, taskFace);
    auto alerts = nlohmann::json::array();
    // getAlertsForLayer skips null entries and alerts not about a layer, so each alert can be
    // dereferenced; a layer without alerts gives an empty array.
    for (auto const& alert : report->getAlertsForLayer(getStringParameter(parameters, "layerName")))
        alerts.push_back(alertInfo(*alert));
    return {{"alerts", std::move(alerts)}};
}

} // namespace Nimbrel::Trevalis::Extenders::Functions
