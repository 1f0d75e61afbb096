/*
 * Performs one selector on the document, found by instance ID among the alerts of the document's
 * current report. Unlike performAction it removes nothing from the report. An unknown ID goes
 * through fail, with a hint to run the preflight again.
 */
#include "Trevalis/private/Extenders/Functions/Trevalis_performSelector.h"

#include "Trevalis/Document.h"
#include "Trevalis/Report.h"

namespace Nimbrel::Trevalis::Extenders::Functions {

Trevalis_performSelector::Trevalis_performSelector(DocumentLookup const& lookup)
    : DocumentFunction("performSelector", "\nPerform an selector.\n", "string documentID, string selectorInstanceID",
                       lookup)
{
}

nlohmann::json Trevalis_performSelector::execute(nlohmann::json const& parameters,
                                                 ExtenderCore::Dispatcher const& dispatcher,
                                                 SystemCore::TaskFace const& taskFace)
{
    auto const document = findDocument(parameters, dispatcher, taskFace);
    std::string const instanceID = getStringParameter(parameters, "selectorInstanceID");
    // Only the report's selectors are asked here, not the ones the document offers itself.
    auto const selector = findCurrentReport(*document, parameters, taskFace)->getSelector(instanceID);
    // A null result means no alert of the current report offers this ID, for example after the
    // alert that offered it was fixed and dropped.
    if (!selector)
        fail(taskFace, "Selector not found",
             "The document has changed since this selection was shown: run the preflight to see the alerts as they are now",
             {});
    selector->perform(*document, taskFace);
    return nlohmann::json::object();
}

} // namespace Nimbrel::Trevalis::Extenders::Functions
