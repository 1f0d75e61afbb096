// The panel function localization.localize: one key translated in the panel's context for the languages the
// plug-in runs with, with "%0", "%1", ... replaced by the given parameters. Reads the translations only.
#pragma once

#include "ExtenderCore/Function.h"

#include <string>

namespace Nimbrel::AIPluginCore::Extenders::Functions {

class Localization_localize : public ExtenderCore::Function {
public:
    Localization_localize();
    nlohmann::json execute(nlohmann::json const& parameters, ExtenderCore::Dispatcher const& dispatcher,
                           SystemCore::TaskFace const& taskFace) override;

    // `keyword` translated under LocalizationSetup(context) with the elements of `parameters` as arguments:
    // numbers as their JSON text, strings unchanged, true and false translated, anything else "???". A
    // `parameters` that is not an array adds an error message to the task face and throws ParameterError.
    static std::string localize(std::string const& keyword, std::string const& context,
                                nlohmann::json const& parameters, SystemCore::TaskFace const& taskFace);
    // Adds the error message "Parameter <name> has wrong type" to the task face and throws
    // ParameterError("Wrong Type: <name>").
    [[noreturn]] static void throwWrongType(std::string const& name, SystemCore::TaskFace const& taskFace);
};

} // namespace Nimbrel::AIPluginCore::Extenders::Functions
