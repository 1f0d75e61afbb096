/*
 * Registers the panel function changeModel with a single three-parameter signature. Running it
 * passes the parameters, the key "change" and DialogController::changeModel to applyToDialog,
 * which is inherited from DialogFunction. Apart from that key and the controller method, this file
 * is the same as dialog.doAction.
 */
#include "AIPluginCore/private/Extenders/Functions/Dialog_changeModel.h"

#include "AIPluginCore/DialogController.h"

namespace Nimbrel::AIPluginCore::Extenders::Functions {

Dialog_changeModel::Dialog_changeModel(Plugin& plugin)
    : DialogFunction(plugin, "changeModel",
                     "\nChange the model on a dialog. You need to specify what change you want to make, and provide\n"
                     "parameters for the change. The model will be updated, and if changed, you will recieve an "
                     "modelChanged()\non your dialog\n")
{
    addSignature("string dialogID, string change, object parameters", "");
}

nlohmann::json Dialog_changeModel::execute(nlohmann::json const& parameters, ExtenderCore::Dispatcher const& dispatcher,
                                           SystemCore::TaskFace const& taskFace)
{
    // The member pointer selects which controller method runs on the dialog. The key names the
    // parameter that holds the change.
    return applyToDialog(parameters, dispatcher, taskFace, "change", &DialogController::changeModel);
}

} // namespace Nimbrel::AIPluginCore::Extenders::Functions
