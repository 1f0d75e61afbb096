// The controller of one panel extension of the host's panel runtime, known by its extension ID: asks the
// runtime to load and unload it, registers and removes the runtime listeners that concern it, and keeps whether
// the last load succeeded. Window controllers (CEPWindowController) and the panel API (HostedAPI) derive from it.
// Ownership: the controller borrows its Plugin, which must outlive it, and registers itself with the plug-in's
// registry of panel controllers on construction and leaves it on destruction. Its listeners are registered from
// registerCSXSEventListeners() (when the host reports the panel runtime set up) until removeEventListeners()
// (at shut-down); the destructor does not remove them.
// Errors: every operation answers the runtime's code (0 for success) unchanged. No exception leaves a listener:
// each catches what its work throws and logs it at ERROR. Host main thread only.
#pragma once

#include "HostSDK/PlugPlugRuntime.h"

#include <string>

class SDKPlugPlug;

namespace Nimbrel::AIPluginCore {

class Plugin;

class CEPExtensionController {
public:
    CEPExtensionController(Plugin& plugin, std::string const& extensionID);
    virtual ~CEPExtensionController();
    CEPExtensionController(CEPExtensionController const&) = delete;
    CEPExtensionController& operator=(CEPExtensionController const&) = delete;

    // Asks the runtime to load the extension; loaded afterwards exactly when it answered 0.
    virtual PlugPlugErrorCode loadExtension();
    // Asks the runtime to unload the extension; not loaded afterwards, whatever it answered.
    virtual PlugPlugErrorCode unloadExtension();
    // Adds the listener for "com.adobe.csxs.events.ExtensionUnloaded", which runs unloadExtension() when the
    // runtime reports this extension unloaded.
    virtual PlugPlugErrorCode registerCSXSEventListeners();
    // Removes that listener.
    virtual PlugPlugErrorCode removeEventListeners();

    Plugin& getPlugin() const { return mPlugin; }
    std::string const& getExtensionID() const { return mExtensionID; }
    bool isExtensionLoaded() const { return mLoaded; }
    // Whether an event's extension ID is this controller's, byte for byte (a missing one is not).
    bool isAddressedTo(char const* extensionID) const;

    // Whether the host has reported the panel runtime set up; raised once by the plug-in (tests may lower it).
    // Controllers made after that register their listeners at construction.
    static void setCSXSPlugPlugSetupComplete(bool complete = true);
    static bool isCSXSPlugPlugSetupComplete();

protected:
    // The plug-in's binding of the panel runtime.
    SDKPlugPlug& getRuntime() const;

private:
    Plugin& mPlugin;
    std::string mExtensionID;
    bool mLoaded = false;

    static bool sCSXSPlugPlugSetupComplete;
};

} // namespace Nimbrel::AIPluginCore
