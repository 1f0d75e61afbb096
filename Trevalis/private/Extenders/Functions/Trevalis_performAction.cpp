/*
 * Performs one action by its instance ID for the document found from the parameters, searching the
 * document's own actions before those of its current report. Only the report path removes
 * anything, namely the alert whose action ran. An ID neither offers is reported through fail, with
 * a hint to run the preflight again.
 */
#include "Trevalis/private/Extenders/Functions/Trevalis_performAction.h"

#include "Trevalis/Document.h"
#include "Trevalis/Report.h"

namespace Nimbrel::Trevalis::Extenders::Functions {

Trevalis_performAction::Trevalis_performAction(DocumentLookup const& lookup)
    : DocumentFunction("performAction", "\nPerform an action.\n", "string documentID, string actionInstanceID", lookup)
{
}

nlohmann::json Trevalis_performAction::execute(nlohmann::json const& parameters,
                                               ExtenderCore::Dispatcher const& dispatcher,
                                               SystemCore::TaskFace const& taskFace)
{
    auto const document = findDocument(parameters, dispatcher, taskFace);
    std::string const instanceID = getStringParameter(parameters, "actionInstanceID");
    // An operation the document offered outside any report comes first; performing it leaves the report alone.
    if (auto const offered = document->getAction(instanceID)) {
        offered->perform(*document, taskFace);
        return nlohmann::json::object();
    }
    auto const report = findCurrentReport(*document, parameters, taskFace);
    // Report::performAction returns false when no alert of the report offers this ID, for example
    // after the alert that offered it was fixed and dropped.
    if (!report->performAction(instanceID, *document, taskFace))
        fail(taskFace, "Action not found",
             "The document has changed since this fix was shown: run the preflight to see the fixes as they are now",
             {});
    return nlohmann::json::object();
}

} // namespace Nimbrel::Trevalis::Extenders::Functions
