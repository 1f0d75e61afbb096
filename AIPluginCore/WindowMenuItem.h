// A menu item that shows a panel window: choosing it opens the window's panel unless it is open and visible
// already (it never hides one); before the host shows the item, its check mark follows the window's
// visibility. A null window is logged at ERROR and leaves an item that answers "!MSG".
// Holds a shared reference to the window until it is destroyed. Host main thread only.
#pragma once

#include "AIPluginCore/MenuItem.h"

#include <memory>
#include <string>

namespace Nimbrel::AIPluginCore {

class CEPWindowController;
using CEPWindowControllerPtr = std::shared_ptr<CEPWindowController>;

class WindowMenuItem : public MenuItem {
public:
    WindowMenuItem(Plugin& plugin, SPInterfaceMessage const& message, CEPWindowControllerPtr const& window,
                   std::string const& groupName, std::string const& text);
    WindowMenuItem(Plugin& plugin, SPInterfaceMessage const& message, CEPWindowControllerPtr const& window,
                   std::string const& groupName, std::string const& textKey, std::string const& context);
    ~WindowMenuItem() override;

    // Answers showHideWindow().
    ASErr goMenuItem(AIMenuMessage const& message) override;
    // Sets the check mark to the window's visibility and answers 0; "!MSG" without a window.
    ASErr updateMenuItem(AIMenuMessage const& message) override;
    // Opens the window's panel unless it is ready and visible; answers 0, or "!MSG" without a window.
    virtual ASErr showHideWindow();

    CEPWindowControllerPtr getWindowController() const { return mWindow; }

private:
    void checkWindow() const;

    CEPWindowControllerPtr mWindow;
};

} // namespace Nimbrel::AIPluginCore
