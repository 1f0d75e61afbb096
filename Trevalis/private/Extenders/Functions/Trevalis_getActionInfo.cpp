/*
 * Answers the record of one action of a report. A guard marks the progress busy, findReport
 * resolves the report or fails, and the report's look-up searches each alert's actions in order
 * for the instance ID.
 */
#include "Trevalis/private/Extenders/Functions/Trevalis_getActionInfo.h"

#include "SystemCore/Progress.h"
#include "SystemCore/TaskFace.h"
#include "Trevalis/Report.h"

namespace Nimbrel::Trevalis::Extenders::Functions {

Trevalis_getActionInfo::Trevalis_getActionInfo(ReportLookup const& lookup)
    : ReportFunction("getActionInfo", "\nget information on an action.\n", "string reportID, string actionInstance",
                     lookup)
{
}

nlohmann::json Trevalis_getActionInfo::execute(nlohmann::json const& parameters,
                                               ExtenderCore::Dispatcher const& dispatcher,
                                               SystemCore::TaskFace const& taskFace)
{
    // Made first, so the progress stays busy through both look-ups and the guard is left on every
    // way out, including the throw from fail.
    SystemCore::Progress::BusyGuard const busy(taskFace.getProgress());
    auto const report = findReport(parameters, dispatcher, taskFace);
    std::string const instanceID = getStringParameter(parameters, "actionInstance");
    auto const action = report->getAction(instanceID);
    // reportID is read again only for the message. A missing action adds an error and throws
    // instead of answering an empty record.
    if (!action)
        fail(taskFace, "Action not found", "Action %0 not found in Report %1",
             {instanceID, getStringParameter(parameters, "reportID")});
    return {{"action", actionInfo(*action)}};
}

} // namespace Nimbrel::Trevalis::Extenders::Functions
