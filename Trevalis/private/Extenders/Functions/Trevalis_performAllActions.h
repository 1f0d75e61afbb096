// The panel function trevalis.performAllActions: performs the preferred action of every alert of the document's
// current report. A document that can check itself again (Document::checkAgain) is then checked anew and the
// fixes of the new report run again, while a pass changed what the check finds and fixes are offered, three
// passes at most; the document's report is then the last check's. Another document's report is emptied. A
// report without alerts is left as it is. An exception of an action passes to the dispatcher and leaves every
// alert of that pass's report.
#pragma once

#include "Trevalis/private/Extenders/Functions/TrevalisFunction.h"

namespace Nimbrel::Trevalis::Extenders::Functions {

class Trevalis_performAllActions : public DocumentFunction {
public:
    explicit Trevalis_performAllActions(DocumentLookup const& lookup);
    nlohmann::json execute(nlohmann::json const& parameters, ExtenderCore::Dispatcher const& dispatcher,
                           SystemCore::TaskFace const& taskFace) override;
};

} // namespace Nimbrel::Trevalis::Extenders::Functions
