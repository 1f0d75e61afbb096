// The panel function trevalis.performAction: performs an action that the document offers itself, else an
// action of its current report, which then drops the alert that offered it. An exception of the action passes
// to the dispatcher and leaves the report as it was.
#pragma once

#include "Trevalis/private/Extenders/Functions/TrevalisFunction.h"

namespace Nimbrel::Trevalis::Extenders::Functions {

class Trevalis_performAction : public DocumentFunction {
public:
    explicit Trevalis_performAction(DocumentLookup const& lookup);
    nlohmann::json execute(nlohmann::json const& parameters, ExtenderCore::Dispatcher const& dispatcher,
                           SystemCore::TaskFace const& taskFace) override;
};

} // namespace Nimbrel::Trevalis::Extenders::Functions
