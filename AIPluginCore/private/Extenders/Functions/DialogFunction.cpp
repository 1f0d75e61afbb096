/*
 * Carries out the steps the dialog panel functions share. It resolves the "dialogID" parameter to
 * a DialogController of the plug-in and calls a controller member on it. Every failure ends in
 * ExecutionFailure. A missing dialog first adds a localisable status message. The task face's
 * progress is held busy for the whole call.
 */
#include "AIPluginCore/private/Extenders/Functions/DialogFunction.h"

#include "AIPluginCore/DialogController.h"
#include "AIPluginCore/Logging.h"
#include "ExtenderCore/Exceptions.h"
#include "SystemCore/Progress.h"
#include "SystemCore/StatusMessage.h"
#include "SystemCore/StatusMessageCollector.h"
#include "SystemCore/TaskFace.h"

namespace Nimbrel::AIPluginCore::Extenders::Functions {

DialogFunction::DialogFunction(Plugin& plugin, std::string const& name, std::string const& documentation)
    : Function(name, documentation), mPlugin(plugin)
{
}

DialogController& DialogFunction::findDialog(nlohmann::json const& parameters,
                                             SystemCore::TaskFace const& taskFace) const
{
    std::string const dialogID = getStringParameter(parameters, "dialogID");
    // A null from getByDialogID means that no dialog has that ID.
    if (DialogController* dialog = DialogController::getByDialogID(mPlugin, dialogID)) return *dialog;
    {
        // The module's logger name is also the context of its texts. The message is added when the last
        // reference to the composed text goes, at the end of this block.
        auto const message = taskFace.getStatusMessageCollector()->addLocalizableMessage(
            SystemCore::StatusMessage::kError, "Dialog not found", "Dialog %0 not found", kLoggerName);
        message->add(dialogID);
    }
    throw ExtenderCore::Exceptions::ExecutionFailure();
}

nlohmann::json DialogFunction::applyToDialog(nlohmann::json const& parameters, ExtenderCore::Dispatcher const& dispatcher,
                                             SystemCore::TaskFace const& taskFace, char const* nameParameter,
                                             Apply apply)
{
    // The guard lives until the method returns or throws, so progress stays busy through the
    // check, the look-up and `apply`.
    SystemCore::Progress::BusyGuard const busy(taskFace.getProgress());
    // The parameter check comes first, so a malformed call fails before any dialog look-up.
    checkParameters(parameters, dispatcher, taskFace);
    DialogController& dialog = findDialog(parameters, taskFace);
    // `apply` is a DialogController member pointer, so changeModel and doAction differ only in the
    // member and in the name of their text parameter. A false result throws without adding a
    // message here.
    if (!(dialog.*apply)(getStringParameter(parameters, nameParameter), getJSONParameter(parameters, "parameters"),
                         taskFace))
        throw ExtenderCore::Exceptions::ExecutionFailure();
    return nlohmann::json::object();
}

} // namespace Nimbrel::AIPluginCore::Extenders::Functions
