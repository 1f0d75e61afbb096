/*
 * Returns the model of one dialog. For the whole call it holds the task's progress busy. It checks
 * the parameters against the one-parameter signature, finds the dialog through the inherited
 * findDialog and wraps the result of getModel under the key "model".
 */
#include "AIPluginCore/private/Extenders/Functions/Dialog_getModel.h"

#include "AIPluginCore/DialogController.h"
#include "SystemCore/Progress.h"
#include "SystemCore/TaskFace.h"

namespace Nimbrel::AIPluginCore::Extenders::Functions {

Dialog_getModel::Dialog_getModel(Plugin& plugin)
    : DialogFunction(plugin, "getModel",
                     "\nGet the model of a dialog. Normally you don't need to call this function since\nyour dialog "
                     "will be called with an update if the model changes...\n")
{
    addSignature("string dialogID", "");
}

nlohmann::json Dialog_getModel::execute(nlohmann::json const& parameters, ExtenderCore::Dispatcher const& dispatcher,
                                        SystemCore::TaskFace const& taskFace)
{
    // The guard covers the check, the lookup and the model read, and it ends when execute returns
    // or throws.
    SystemCore::Progress::BusyGuard const busy(taskFace.getProgress());
    checkParameters(parameters, dispatcher, taskFace);
    // Unlike changeModel and doAction, this function does not go through applyToDialog: it reads
    // the model directly from the dialog it found.
    return {{"model", findDialog(parameters, taskFace).getModel()}};
}

} // namespace Nimbrel::AIPluginCore::Extenders::Functions
