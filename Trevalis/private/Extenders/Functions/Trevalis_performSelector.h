// The panel function trevalis.performSelector: performs a selector of the document's current report, found by
// its instance ID; the report does not change.
#pragma once

#include "Trevalis/private/Extenders/Functions/TrevalisFunction.h"

namespace Nimbrel::Trevalis::Extenders::Functions {

class Trevalis_performSelector : public DocumentFunction {
public:
    explicit Trevalis_performSelector(DocumentLookup const& lookup);
    nlohmann::json execute(nlohmann::json const& parameters, ExtenderCore::Dispatcher const& dispatcher,
                           SystemCore::TaskFace const& taskFace) override;
};

} // namespace Nimbrel::Trevalis::Extenders::Functions
