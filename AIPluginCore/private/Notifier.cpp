/*
 * Registers a host notifier of the given name and type, and joins the plug-in's notifier registry
 * only when the host accepts it. message forwards every call to notify, which answers
 * kUnhandledMsgErr unless overridden. RegisterCEPEventHandlersNotifier overrides it to register
 * the panel listeners once the panel runtime reports that its setup is complete.
 */
#include "AIPluginCore/Notifier.h"

#include "HostSDK/AINotifierSuite.h"

namespace Nimbrel::AIPluginCore {

Notifier::Notifier(Plugin& plugin) : mPlugin(&plugin) {}

Notifier::Notifier(Plugin& plugin, SPInterfaceMessage const& message, std::string const& name,
                   std::string const& type)
    : mPlugin(&plugin)
{
    AINotifierHandle handle = nullptr;
    if (sAINotifier == nullptr ||
        sAINotifier->AddNotifier(message.d.self, name.c_str(), type.c_str(), &handle) != kNoErr)
        return;
    mHandle = handle;
    mPlugin->addNotifier(this);
}

// Removal does nothing for a notifier that never registered.
Notifier::~Notifier() { mPlugin->removeNotifier(this); }

ASErr Notifier::notify(AINotifierMessage const&) { return kUnhandledMsgErr; }

ASErr Notifier::message(char const*, char const*, AINotifierMessage const& message) { return notify(message); }

Plugin::RegisterCEPEventHandlersNotifier::RegisterCEPEventHandlersNotifier(Plugin& plugin,
                                                                           SPInterfaceMessage const& message)
    : Notifier(plugin, message, "Register Event Notify", kAICSXSPlugPlugSetupCompleteNotifier)
{
}

ASErr Plugin::RegisterCEPEventHandlersNotifier::notify(AINotifierMessage const&)
{
    getPlugin().registerPanelControllerListeners();
    return kNoErr;
}

} // namespace Nimbrel::AIPluginCore
