// A host notifier: the host sends "AI Notifier"/"AI Notify" when an event of its type happens, and the plug-in
// routes the message here by the notifier's handle. Subclasses override notify().
// The constructor registers with the host (Notifier suite) and enters the plug-in's registry only when the host
// accepted; a refusal leaves an unregistered object that the host never calls, with no exception and no
// message. The destructor leaves the registry; the host registration stays (the host has no way to remove it).
// Not copyable: the registry holds the object's address. Host main thread only.
#pragma once

#include "AIPluginCore/Plugin.h"

#include <string>

namespace Nimbrel::AIPluginCore {

class Notifier {
public:
    // No registration.
    explicit Notifier(Plugin& plugin);
    Notifier(Plugin& plugin, SPInterfaceMessage const& message, std::string const& name, std::string const& type);
    virtual ~Notifier();
    Notifier(Notifier const&) = delete;
    Notifier& operator=(Notifier const&) = delete;

    // The host's notification; answers "!MSG" unless overridden.
    virtual ASErr notify(AINotifierMessage const& message);

    // Answers notify(message).
    ASErr message(char const* caller, char const* selector, AINotifierMessage const& message);
    // Null when the host refused the registration.
    AINotifierHandle getAINotifierHandle() const { return mHandle; }
    Plugin& getPlugin() const { return *mPlugin; }

private:
    Plugin* mPlugin;
    AINotifierHandle mHandle = nullptr;
};

// Registered at start-up as "Register Event Notify" for "AI CSXS PlugPlug Setup Complete": when the panel
// runtime is set up, marks it so and has every registered panel controller register its listeners, in
// registration order.
class Plugin::RegisterCEPEventHandlersNotifier : public Notifier {
public:
    RegisterCEPEventHandlersNotifier(Plugin& plugin, SPInterfaceMessage const& message);
    ASErr notify(AINotifierMessage const& message) override;
};

} // namespace Nimbrel::AIPluginCore
