// The controller of a panel extension that shows a window: besides loading and unloading it, it follows what
// its page reports: ready (the window is open, and visible) and the host's visibility changes, and closes again
// when the extension is unloaded or its listeners are removed. Subclasses hook into opening and closing.
//
//   state   event                                        next state        hook
//   closed  WindowReady for this ID                      open, visible     onWindowOpened()
//   open    WindowReady for this ID                      unchanged         none
//   open    WindowVisibilityChanged, "true" / other      visible / hidden  none
//   closed  WindowVisibilityChanged                      unchanged         none
//   open    unloaded (event or unloadExtension())        closed            onWindowClosed()
//   open    removeEventListeners()                       closed            onWindowClosed(), before the removal
//   closed  unloaded or removeEventListeners()           unchanged         none
//
// Ownership and errors as for CEPExtensionController; a failed load of the window is reported to the user as a
// severe status message on the plug-in's task face. Host main thread only.
#pragma once

#include "AIPluginCore/CEPExtensionController.h"

#include <memory>
#include <string>

namespace Nimbrel::AIPluginCore {

class CEPWindowController : public CEPExtensionController {
public:
    CEPWindowController(Plugin& plugin, std::string const& extensionID);
    ~CEPWindowController() override;

    // The base load; a failure adds the severe message "Extension <ID> not loaded" to the plug-in's task face.
    PlugPlugErrorCode loadExtension() override;
    // The base unload, then closes an open window.
    PlugPlugErrorCode unloadExtension() override;
    // The base listener, then those for "com.nimbrel.csxs.events.WindowReady",
    // "com.nimbrel.csxs.events.WindowLoaded" and "com.adobe.csxs.events.WindowVisibilityChanged", in this order;
    // the first failure stops and is answered, leaving the listeners added so far in place.
    PlugPlugErrorCode registerCSXSEventListeners() override;
    // Closes an open window, then removes all four listeners, each one tried; answers the code of the last
    // removal that failed, 0 when none did.
    PlugPlugErrorCode removeEventListeners() override;
    // The window reports itself ready: a closed window opens, visible.
    virtual void handleWindowReady();
    virtual void onWindowOpened();
    virtual void onWindowClosed();

    bool isWindowReady() const { return mReady; }
    // Meaningful only while the window is ready.
    bool isWindowVisible() const { return mVisible; }
    // The host shows or hides the window; ignored while it is not ready.
    void handleAdobeWindowVisibilityChanged(bool visible);

private:
    // Closes an open window: not ready, then onWindowClosed().
    void closeWindow();

    bool mReady = false;
    bool mVisible = false;
};

using CEPWindowControllerPtr = std::shared_ptr<CEPWindowController>;

} // namespace Nimbrel::AIPluginCore
