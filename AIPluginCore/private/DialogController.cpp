/*
 * Drives a CEP dialog window. It gives the dialog a random ID the first time the ID is asked for.
 * The plugin can find the dialog again by that ID among its extension controllers. When the window
 * opens, the current model is pushed to the panel as a "modelChanged" event that carries the ID.
 */
#include "AIPluginCore/DialogController.h"

#include "AIPluginCore/CEPEvents.h"
#include "AIPluginCore/Logging.h"
#include "AIPluginCore/Plugin.h"
#include "HostSDK/SDKPlugPlug.h"
#include "SystemCore/RandomUUID.h"

#include <log4cxx/logger.h>

#include <utility>

namespace Nimbrel::AIPluginCore {
DialogController::DialogController(Plugin& plugin, std::string const& extensionID)
    : CEPWindowController(plugin, extensionID)
{
}

DialogController::~DialogController() = default;

std::string const& DialogController::getDialogID() const
{
    // The ID is made once and then kept for the controller's lifetime, even though this method is
    // const.
    if (mDialogID.empty()) {
        mDialogID = SystemCore::makeRandomUUID();
        NIMBREL_LOG_TRACE(getLogger(), "assigning dialog ID " << mDialogID << " to window " << getExtensionID());
    }
    return mDialogID;
}

DialogController* DialogController::getByDialogID(Plugin& plugin, std::string const& dialogID)
{
    for (CEPExtensionController* controller : plugin.getCEPExtensionControllers()) {
        auto* const dialog = dynamic_cast<DialogController*>(controller);
        if (dialog != nullptr && dialog->getDialogID() == dialogID) return dialog;
    }
    return nullptr;
}

void DialogController::onWindowOpened()
{
    CEPWindowController::onWindowOpened();
    // Makes the ID exist before sendModelChanged reads mDialogID directly.
    getDialogID();
    sendModelChanged();
}

void DialogController::sendModelChanged()
{
    nlohmann::json model = getModel();
    // Models that are not JSON objects are not sent at all.
    if (!model.is_object()) return;
    nlohmann::json const push{{"event", "modelChanged"},
                              {"data", {{"dialogID", mDialogID}, {"model", std::move(model)}}}};
    std::string const data = toEventData(push);
    csxs::event::Event const event{kDialogEventType, csxs::event::kEventScope_Application, kDialogEventAppID,
                                   getExtensionID().c_str(), data.c_str()};
    getRuntime().dispatchEvent(event);
}

} // namespace Nimbrel::AIPluginCore
