/*
 * Answers the record of one selector of a report. The guard keeps the progress busy, findReport
 * resolves the report or fails, and the report walks each alert's selectors in order for the
 * instance ID.
 */
#include "Trevalis/private/Extenders/Functions/Trevalis_getSelectorInfo.h"

#include "SystemCore/Progress.h"
#include "SystemCore/TaskFace.h"
#include "Trevalis/Report.h"

namespace Nimbrel::Trevalis::Extenders::Functions {

Trevalis_getSelectorInfo::Trevalis_getSelectorInfo(ReportLookup const& lookup)
    : ReportFunction("getSelectorInfo", "\nget information on an selector.\n",
                     "string reportID, string selectorInstance", lookup)
{
}

nlohmann::json Trevalis_getSelectorInfo::execute(nlohmann::json const& parameters,
                                                 ExtenderCore::Dispatcher const& dispatcher,
                                                 SystemCore::TaskFace const& taskFace)
{
    SystemCore::Progress::BusyGuard const busy(taskFace.getProgress());
    auto const report = findReport(parameters, dispatcher, taskFace);
    std::string const instanceID = getStringParameter(parameters, "selectorInstance");
    // The first selector with this ID, in report order, is the answer. Every selector checked
    // before it gets its instance ID made.
    auto const selector = report->getSelector(instanceID);
    // reportID is read again only for the message. A missing selector adds an error and throws
    // rather than answering an empty record.
    if (!selector)
        fail(taskFace, "Selector not found", "Selector %0 not found in Report %1",
             {instanceID, getStringParameter(parameters, "reportID")});
    return {{"selector", selectorInfo(*selector)}};
}

} // namespace Nimbrel::Trevalis::Extenders::Functions
