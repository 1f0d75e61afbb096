/*
 * Builds the "trevalis" function group: a "layer" sub-group plus six functions. Functions that
 * only read a report get the report lookup. The three perform functions get the document lookup,
 * since they need the document to act on and reach its report through it.
 */
#include "Trevalis/Extenders/Trevalis.h"

#include "Trevalis/private/Extenders/Functions/Trevalis_getActionInfo.h"
#include "Trevalis/private/Extenders/Functions/Trevalis_getAlertInfo.h"
#include "Trevalis/private/Extenders/Functions/Trevalis_getSelectorInfo.h"
#include "Trevalis/private/Extenders/Functions/Trevalis_performAction.h"
#include "Trevalis/private/Extenders/Functions/Trevalis_performAllActions.h"
#include "Trevalis/private/Extenders/Functions/Trevalis_performSelector.h"
#include "Trevalis/private/Extenders/Trevalis_layer.h"

#include <memory>

namespace Nimbrel::Trevalis::Extenders {

Trevalis::Trevalis(ReportLookup const& reportLookup, DocumentLookup const& documentLookup)
    : ExtenderCore::Group("trevalis")
{
    // Ownership of the sub-group and of each function passes to the group through unique_ptr.
    addGroup(std::make_unique<Trevalis_layer>(reportLookup));
    addFunction(std::make_unique<Functions::Trevalis_getActionInfo>(reportLookup));
    addFunction(std::make_unique<Functions::Trevalis_getAlertInfo>(reportLookup));
    addFunction(std::make_unique<Functions::Trevalis_getSelectorInfo>(reportLookup));
    addFunction(std::make_unique<Functions::Trevalis_performAction>(documentLookup));
    addFunction(std::make_unique<Functions::Trevalis_performAllActions>(documentLookup));
    addFunction(std::make_unique<Functions::Trevalis_performSelector>(documentLookup));
}

Trevalis::~Trevalis() = default;

} // namespace Nimbrel::Trevalis::Extenders
