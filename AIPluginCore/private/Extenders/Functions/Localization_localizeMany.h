// The panel function localization.localizeMany: several keys translated at once, each with its own context and
// parameters, answered in the order they were asked for. Reads the translations only.
#pragma once

#include "ExtenderCore/Function.h"

namespace Nimbrel::AIPluginCore::Extenders::Functions {

class Localization_localizeMany : public ExtenderCore::Function {
public:
    Localization_localizeMany();
    // An element that is not an object, or whose "keyword" or "context" is missing or not a text, fails the
    // whole call.
    nlohmann::json execute(nlohmann::json const& parameters, ExtenderCore::Dispatcher const& dispatcher,
                           SystemCore::TaskFace const& taskFace) override;
};

} // namespace Nimbrel::AIPluginCore::Extenders::Functions
