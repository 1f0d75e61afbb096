/*
 * A menu item tied to a CEP window controller. Choosing the item opens the window, and updating
 * the item ticks it while the window is visible. A null controller is logged once at construction;
 * after that, both handlers answer kUnhandledMsgErr.
 */
#include "AIPluginCore/WindowMenuItem.h"

#include "AIPluginCore/CEPWindowController.h"
#include "AIPluginCore/Logging.h"

namespace Nimbrel::AIPluginCore {

WindowMenuItem::WindowMenuItem(Plugin& plugin, SPInterfaceMessage const& message, CEPWindowControllerPtr const& window,
                               std::string const& groupName, std::string const& text)
    : MenuItem(plugin, message, groupName, text), mWindow(window)
{
    checkWindow();
}

WindowMenuItem::WindowMenuItem(Plugin& plugin, SPInterfaceMessage const& message, CEPWindowControllerPtr const& window,
                               std::string const& groupName, std::string const& textKey, std::string const& context)
    : MenuItem(plugin, message, groupName, textKey, context), mWindow(window)
{
    checkWindow();
}

WindowMenuItem::~WindowMenuItem() { mWindow.reset(); }

void WindowMenuItem::checkWindow() const
{
    if (mWindow == nullptr) NIMBREL_LOG_ERROR(getLogger(), "windows menu created without valid window controller");
}

ASErr WindowMenuItem::goMenuItem(AIMenuMessage const&) { return showHideWindow(); }

ASErr WindowMenuItem::updateMenuItem(AIMenuMessage const&)
{
    // With no controller, the host is told the message went unhandled, and the check mark is left
    // as it was.
    if (mWindow == nullptr) return kUnhandledMsgErr;
    setCheckMark(mWindow->isWindowVisible());
    return kNoErr;
}

ASErr WindowMenuItem::showHideWindow()
{
    if (mWindow == nullptr) {
        NIMBREL_LOG_ERROR(getLogger(), "no window controller -> cannot display window");
        return kUnhandledMsgErr;
    }
    // Choosing the item never hides the window: a window that is ready and visible is left alone.
    // Otherwise the controller is asked to load the extension, even when the window is ready but
    // hidden.
    if (mWindow->isWindowReady() && mWindow->isWindowVisible()) return kNoErr;
    mWindow->loadExtension();
    return kNoErr;
}

} // namespace Nimbrel::AIPluginCore
