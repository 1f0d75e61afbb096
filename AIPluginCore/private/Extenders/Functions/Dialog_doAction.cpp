/*
 * Registers the panel function doAction with one signature of dialogID, action and parameters.
 * Running it passes the key "action" and DialogController::doAction to the inherited
 * applyToDialog, the same helper dialog.changeModel uses.
 */
#include "AIPluginCore/private/Extenders/Functions/Dialog_doAction.h"

#include "AIPluginCore/DialogController.h"

namespace Nimbrel::AIPluginCore::Extenders::Functions {

Dialog_doAction::Dialog_doAction(Plugin& plugin)
    : DialogFunction(plugin, "doAction", "\nExecute an action on a dialog.\n")
{
    addSignature("string dialogID, string action, object parameters", "");
}

nlohmann::json Dialog_doAction::execute(nlohmann::json const& parameters, ExtenderCore::Dispatcher const& dispatcher,
                                        SystemCore::TaskFace const& taskFace)
{
    // Compared with changeModel, only the key and the member pointer differ.
    return applyToDialog(parameters, dispatcher, taskFace, "action", &DialogController::doAction);
}

} // namespace Nimbrel::AIPluginCore::Extenders::Functions
