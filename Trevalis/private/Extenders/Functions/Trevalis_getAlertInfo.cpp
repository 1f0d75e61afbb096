/*
 * Answers the record of one alert of a report, with its actions and selectors. It scans the
 * report's alerts in order for the first whose instance ID matches.
 */
#include "Trevalis/private/Extenders/Functions/Trevalis_getAlertInfo.h"

#include "SystemCore/Progress.h"
#include "SystemCore/TaskFace.h"
#include "Trevalis/Report.h"

namespace Nimbrel::Trevalis::Extenders::Functions {

Trevalis_getAlertInfo::Trevalis_getAlertInfo(ReportLookup const& lookup)
    : ReportFunction("getAlertInfo", "\nget information on an alert.\n", "string reportID, string alertInstance",
                     lookup)
{
}

nlohmann::json Trevalis_getAlertInfo::execute(nlohmann::json const& parameters,
                                              ExtenderCore::Dispatcher const& dispatcher,
                                              SystemCore::TaskFace const& taskFace)
{
    SystemCore::Progress::BusyGuard const busy(taskFace.getProgress());
    auto const report = findReport(parameters, dispatcher, taskFace);
    std::string const instanceID = getStringParameter(parameters, "alertInstance");
    // Searched here rather than through a report method. Null alerts are passed over, and every
    // alert looked at up to the match gets its ID made, so the cost grows with the number of
    // alerts.
    for (auto const& alert : report->getAlerts())
        if (alert && alert->getInstanceID() == instanceID) return {{"alert", alertInfo(*alert)}};
    // Reached only when no alert matches. fail throws, so the function never ends without a value.
    fail(taskFace, "Alert not found", "Alert %0 not found in Report %1",
         {instanceID, getStringParameter(parameters, "reportID")});
}

} // namespace Nimbrel::Trevalis::Extenders::Functions
