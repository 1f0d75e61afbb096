// What the dialog panel functions share: the plug-in they look dialogs up in, and the look-up by dialog ID
// that fails the call with the message "Dialog %0 not found".
#pragma once

#include "ExtenderCore/Function.h"

#include <string>

namespace Nimbrel::AIPluginCore {
class DialogController;
class Plugin;
} // namespace Nimbrel::AIPluginCore

namespace Nimbrel::AIPluginCore::Extenders::Functions {

class DialogFunction : public ExtenderCore::Function {
protected:
    DialogFunction(Plugin& plugin, std::string const& name, std::string const& documentation);

    // The dialog named by the parameter "dialogID". None: adds an error message of type "Dialog not found"
    // (key "Dialog %0 not found") to the task face and throws ExtenderCore::Exceptions::ExecutionFailure.
    DialogController& findDialog(nlohmann::json const& parameters, SystemCore::TaskFace const& taskFace) const;
    // The whole of changeModel and doAction: the check, the look-up, then `apply` with the text parameter
    // `nameParameter` and the object "parameters"; an empty result, or ExecutionFailure when `apply` refuses.
    using Apply = bool (DialogController::*)(std::string const&, nlohmann::json const&, SystemCore::TaskFace const&);
    nlohmann::json applyToDialog(nlohmann::json const& parameters, ExtenderCore::Dispatcher const& dispatcher,
                                 SystemCore::TaskFace const& taskFace, char const* nameParameter, Apply apply);

private:
    Plugin& mPlugin;
};

} // namespace Nimbrel::AIPluginCore::Extenders::Functions
