/*
 * Loads and unloads a CEP extension through the plug-in's PlugPlug runtime and listens for the
 * runtime's extension-unloaded event. Each controller registers itself with the plug-in when built
 * and deregisters when destroyed. The runtime is looked up on the plug-in at every call. The
 * listener is registered with this object as its context, so removeEventListeners must run before
 * the controller is destroyed. A process-wide flag records whether the PlugPlug setup has
 * completed.
 */
#include "AIPluginCore/CEPExtensionController.h"

#include "AIPluginCore/Logging.h"
#include "AIPluginCore/Plugin.h"
#include "AIPluginCore/private/ListenerGuard.h"
#include "HostSDK/AppContext.h"
#include "HostSDK/SDKPlugPlug.h"
#include "SystemCore/Exceptions.h"

#include <log4cxx/logger.h>

#include <cstring>
#include <string_view>

namespace Nimbrel::AIPluginCore {
namespace {

constexpr std::string_view kUnloadedOpening = "<ExtensionUnloadedEvent><Id>";
constexpr std::string_view kUnloadedClosing = "</Id>";

// The runtime reports an extension unloaded: "<ExtensionUnloadedEvent><Id>ID</Id>...". Every controller
// registered for the event checks the ID itself.
void extensionUnloaded(csxs::event::Event const* event, void* context)
{
    runListener("extensionUnloaded", [&] {
        if (event == nullptr || event->data == nullptr) return;
        auto& controller = *static_cast<CEPExtensionController*>(context);
        std::string_view const data(event->data);
        // For the data "<ExtensionUnloadedEvent><Id>a.b</Id>", begin points just after "<Id>" and
        // the ID compared is "a.b". Any other ID, or a missing tag, leaves this controller loaded.
        auto const opening = data.find(kUnloadedOpening);
        if (opening == std::string_view::npos) return;
        auto const begin = opening + kUnloadedOpening.size();
        auto const end = data.find(kUnloadedClosing, begin);
        if (end == std::string_view::npos || data.substr(begin, end - begin) != controller.getExtensionID()) return;
        // The application context is held for the plug-in while the extension unloads.
        AppContext const appContext(controller.getPlugin().getPluginRef());
        controller.unloadExtension();
    });
}

} // namespace

bool CEPExtensionController::sCSXSPlugPlugSetupComplete = false;

CEPExtensionController::CEPExtensionController(Plugin& plugin, std::string const& extensionID)
    : mPlugin(plugin), mExtensionID(extensionID)
{
    mPlugin.addCEPExtensionController(this);
}

CEPExtensionController::~CEPExtensionController()
{
    mPlugin.removeCEPExtensionController(this);
}

PlugPlugErrorCode CEPExtensionController::loadExtension()
{
    // Cleared first, so that a throw from getRuntime leaves the controller marked unloaded.
    mLoaded = false;
    PlugPlugErrorCode const result = getRuntime().loadExtension(mExtensionID.c_str());
    mLoaded = result == kPlugPlugErrorCode_success;
    NIMBREL_LOG_TRACE(getLogger(), "loaded extension " << mExtensionID << ", loaded: " << (mLoaded ? 1 : 0) << " ("
                                                   << result << ")");
    return result;
}

PlugPlugErrorCode CEPExtensionController::unloadExtension()
{
    // Marked unloaded whatever the runtime answers.
    mLoaded = false;
    PlugPlugErrorCode const result = getRuntime().unloadExtension(mExtensionID.c_str());
    NIMBREL_LOG_TRACE(getLogger(), "unloaded extension " << mExtensionID << " (" << result << ")");
    return result;
}

PlugPlugErrorCode CEPExtensionController::registerCSXSEventListeners()
{
    // Passes this controller as the listener's context, which extensionUnloaded casts back.
    return getRuntime().addEventListener(csxs::event::kExtensionUnloadedEventType, &extensionUnloaded, this);
}

PlugPlugErrorCode CEPExtensionController::removeEventListeners()
{
    return getRuntime().removeEventListener(csxs::event::kExtensionUnloadedEventType, &extensionUnloaded, this);
}

void CEPExtensionController::setCSXSPlugPlugSetupComplete(bool complete)
{
    sCSXSPlugPlugSetupComplete = complete;
}

bool CEPExtensionController::isCSXSPlugPlugSetupComplete()
{
    return sCSXSPlugPlugSetupComplete;
}

SDKPlugPlug& CEPExtensionController::getRuntime() const
{
    SDKPlugPlug* const runtime = mPlugin.getSDKPlugPlug();
    // Throws InvalidObject instead of returning a null runtime, so callers need no check.
    if (runtime == nullptr) throw SystemCore::Exceptions::InvalidObject();
    return *runtime;
}

bool CEPExtensionController::isAddressedTo(char const* extensionID) const
{
    // A null ID matches no controller; otherwise the IDs must match exactly.
    return extensionID != nullptr && mExtensionID == extensionID;
}

} // namespace Nimbrel::AIPluginCore
