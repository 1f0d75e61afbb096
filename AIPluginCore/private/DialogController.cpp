#include "AIPluginCore/DialogController.h"

#include "AIPluginCore/CEPEvents.h"
#include "AIPluginCore/Logging.h"
#include "AIPluginCore/Plugin.h"
#include "HostSDK/SDKPlugPlug.h"

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid.hpp>
#include <boost/uuid/uuid_io.hpp>
#include <log4cxx/logger.h>

#include <utility>

namespace Nimbrel::AIPluginCore {
namespace {

// 16 bytes from the operating system's random source, marked as version 4, variant 10xx.
std::string makeRandomUUID()
{
    boost::uuids::uuid id = boost::uuids::random_generator()();
    id.data[6] = static_cast<boost::uuids::uuid::value_type>((id.data[6] & 0x0F) | 0x40);
    id.data[8] = static_cast<boost::uuids::uuid::value_type>((id.data[8] & 0x3F) | 0x80);
    return boost::uuids::to_string(id);
}

} // namespace

DialogController::DialogController(Plugin& plugin, std::string const& extensionID)
    : CEPWindowController(plugin, extensionID)
{
}

DialogController::~DialogController() = default;

std::string const& DialogController::getDialogID() const
{
    if (mDialogID.empty()) {
        mDialogID = makeRandomUUID();
        LOG4CXX_TRACE(getLogger(), "assigning dialog ID " << mDialogID << " to window " << getExtensionID());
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
    getDialogID();
    sendModelChanged();
}

void DialogController::sendModelChanged()
{
    nlohmann::json model = getModel();
    if (!model.is_object()) return;
    nlohmann::json const push{{"event", "modelChanged"},
                              {"data", {{"dialogID", mDialogID}, {"model", std::move(model)}}}};
    std::string const data = toEventData(push);
    csxs::event::Event const event{kDialogEventType, csxs::event::kEventScope_Application, kDialogEventAppID,
                                   getExtensionID().c_str(), data.c_str()};
    getRuntime().dispatchEvent(event);
}

} // namespace Nimbrel::AIPluginCore
