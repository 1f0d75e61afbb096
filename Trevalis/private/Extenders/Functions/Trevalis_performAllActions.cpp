#include "Trevalis/private/Extenders/Functions/Trevalis_performAllActions.h"

#include "Trevalis/Document.h"
#include "Trevalis/Report.h"

namespace Nimbrel::Trevalis::Extenders::Functions {

Trevalis_performAllActions::Trevalis_performAllActions(DocumentLookup const& lookup)
    : DocumentFunction("performAllActions", "\nPerform all (preferred) actions.\n", "string documentID", lookup)
{
}

nlohmann::json Trevalis_performAllActions::execute(nlohmann::json const& parameters,
                                                   ExtenderCore::Dispatcher const& dispatcher,
                                                   SystemCore::TaskFace const& taskFace)
{
    auto const document = findDocument(parameters, dispatcher, taskFace);
    findCurrentReport(*document, parameters, taskFace)->performAllActions(*document, taskFace);
    return nlohmann::json::object();
}

} // namespace Nimbrel::Trevalis::Extenders::Functions
