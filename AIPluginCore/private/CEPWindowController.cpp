/*
 * Adds a panel window's state to an extension controller. Three more runtime listeners route
 * window-ready and visibility events, filtered by extension ID, to this controller; the
 * window-loaded event is only traced. A ready event marks the window ready and visible once and
 * calls the onWindowOpened hook. Visibility changes are recorded only while ready, and closeWindow
 * clears readiness and calls onWindowClosed. Unloading the extension and removing the listeners
 * both close the window, and a failed load adds a severe status message naming the extension.
 */
#include "AIPluginCore/CEPWindowController.h"

#include "AIPluginCore/CEPEvents.h"
#include "AIPluginCore/Logging.h"
#include "AIPluginCore/Plugin.h"
#include "AIPluginCore/private/ListenerGuard.h"
#include "HostSDK/AppContext.h"
#include "HostSDK/SDKPlugPlug.h"
#include "SystemCore/StatusMessageCollector.h"
#include "SystemCore/TaskFace.h"

#include <log4cxx/logger.h>

#include <cstring>

namespace Nimbrel::AIPluginCore {
namespace {

// Lets a null extension ID be written into the trace log.
char const* textOrEmpty(char const* text)
{
    return text != nullptr ? text : "";
}

void handleWindowReady(csxs::event::Event const* event, void* context)
{
    runListener("handleWindowReady", [&] {
        if (event == nullptr) return;
        auto& controller = *static_cast<CEPWindowController*>(context);
        NIMBREL_LOG_TRACE(getLogger(), "got handle Window Ready " << controller.getExtensionID() << " <> "
                                                              << textOrEmpty(event->extensionId));
        if (!controller.isAddressedTo(event->extensionId)) return;
        AppContext const appContext(controller.getPlugin().getPluginRef());
        controller.handleWindowReady();
    });
}

void handleWindowLoaded(csxs::event::Event const* event, void* context)
{
    runListener("handleWindowLoaded", [&] {
        if (event == nullptr) return;
        auto& controller = *static_cast<CEPWindowController*>(context);
        NIMBREL_LOG_TRACE(getLogger(), "got handle Window Loaded " << controller.getExtensionID() << " <> "
                                                               << textOrEmpty(event->extensionId));
    });
}

void handleAdobeWindowVisibilityChanged(csxs::event::Event const* event, void* context)
{
    runListener("handleAdobeWindowVisibilityChanged", [&] {
        if (event == nullptr || event->data == nullptr) return;
        auto& controller = *static_cast<CEPWindowController*>(context);
        if (!controller.isAddressedTo(event->extensionId)) return;
        AppContext const appContext(controller.getPlugin().getPluginRef());
        // Only the exact text "true" means visible; any other data, such as "false" or "TRUE",
        // records hidden.
        controller.handleAdobeWindowVisibilityChanged(std::strcmp(event->data, "true") == 0);
    });
}

// Pairs an event type with the function the runtime calls for it.
struct WindowListener {
    char const* type;
    csxs::event::EventListenerFn function;
};

// The window's own listeners, in the order they are added and removed.
WindowListener const kWindowListeners[] = {
    {kWindowReadyEventType, &handleWindowReady},
    {kWindowLoadedEventType, &handleWindowLoaded},
    {csxs::event::kWindowVisibilityChangedEventType, &handleAdobeWindowVisibilityChanged},
};

} // namespace

CEPWindowController::CEPWindowController(Plugin& plugin, std::string const& extensionID)
    : CEPExtensionController(plugin, extensionID)
{
}

CEPWindowController::~CEPWindowController() = default;

PlugPlugErrorCode CEPWindowController::loadExtension()
{
    PlugPlugErrorCode const result = CEPExtensionController::loadExtension();
    if (result != kPlugPlugErrorCode_success) {
        // The extension ID fills the %0 placeholder of the message.
        getPlugin()
            .getTaskFace()
            .getStatusMessageCollector()
            ->addLocalizableMessage(SystemCore::StatusMessage::kSevere, "Extension not loaded", "Extension %0 not loaded",
                                    kLoggerName)
            ->add(getExtensionID());
    }
    return result;
}

PlugPlugErrorCode CEPWindowController::unloadExtension()
{
    PlugPlugErrorCode const result = CEPExtensionController::unloadExtension();
    // The window is closed whatever the runtime answered, so a failed unload still runs
    // onWindowClosed if the window was ready.
    closeWindow();
    return result;
}

PlugPlugErrorCode CEPWindowController::registerCSXSEventListeners()
{
    PlugPlugErrorCode const result = CEPExtensionController::registerCSXSEventListeners();
    // Stops at the first failure, and listeners added before it stay registered.
    if (result != kPlugPlugErrorCode_success) return result;
    for (auto const& listener : kWindowListeners) {
        PlugPlugErrorCode const added = getRuntime().addEventListener(listener.type, listener.function, this);
        if (added != kPlugPlugErrorCode_success) return added;
    }
    return kPlugPlugErrorCode_success;
}

PlugPlugErrorCode CEPWindowController::removeEventListeners()
{
    // The window is closed before any listener is removed, so onWindowClosed runs even if a
    // removal fails.
    closeWindow();
    PlugPlugErrorCode result = CEPExtensionController::removeEventListeners();
    for (auto const& listener : kWindowListeners) {
        PlugPlugErrorCode const removed = getRuntime().removeEventListener(listener.type, listener.function, this);
        // Every listener is still tried after a failure. The last failing code is returned, or the
        // base class's result if none fails.
        if (removed != kPlugPlugErrorCode_success) result = removed;
    }
    return result;
}

void CEPWindowController::handleWindowReady()
{
    // A repeated ready event is ignored until closeWindow clears mReady, so onWindowOpened runs
    // once per opening.
    if (mReady) return;
    mReady = true;
    mVisible = true;
    onWindowOpened();
}

void CEPWindowController::onWindowOpened() {}

void CEPWindowController::onWindowClosed() {}

void CEPWindowController::handleAdobeWindowVisibilityChanged(bool visible)
{
    // Before the first ready event, and after closeWindow, visibility events do not change
    // mVisible.
    if (mReady) mVisible = visible;
}

void CEPWindowController::closeWindow()
{
    // Closing a window that is not ready does nothing, so unloadExtension and removeEventListeners
    // can both call this without running onWindowClosed twice.
    if (!mReady) return;
    mReady = false;
    onWindowClosed();
}

} // namespace Nimbrel::AIPluginCore
