// The panel function trevalis.performAllActions: performs the preferred action of every alert of the document's
// current report and empties it. An exception of an action passes to the dispatcher and leaves every alert.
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
