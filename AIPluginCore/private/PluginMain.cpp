// The plug-in's entry point: the one function the host calls, for every message.
#include "AIPluginCore/Logging.h"
#include "AIPluginCore/Plugin.h"

#include <cstring>

using Nimbrel::AIPluginCore::Plugin;

namespace {

bool is(char const* text, char const* expected) { return std::strcmp(text, expected) == 0; }

ASErr logged(ASErr error)
{
    if (error != kNoErr) NIMBREL_LOG_ERROR(Nimbrel::AIPluginCore::getLogger(), "error " << error);
    return error;
}

// Deletes the plug-in object and forgets it; the host will find no object from now on.
void dispose(SPMessageData& data, Plugin* plugin)
{
    delete plugin;
    data.globals = nullptr;
}

// Runs a start-up or shut-down step; when it throws, the object is disposed of before the exception goes on.
template <typename Step>
ASErr runOrDispose(SPMessageData& data, Plugin* plugin, Step step)
{
    try {
        return step();
    } catch (...) {
        dispose(data, plugin);
        throw;
    }
}

} // namespace

// No exception leaves this function: whatever escapes the plug-in's handlers is logged and answered "!MSG".
// A start-up or shut-down that throws loses its object like one that fails, so no half-made plug-in stays
// behind in the host's globals.
extern "C" __attribute__((visibility("default"))) ASErr PluginMain(char* caller, char* selector, void* message)
{
    auto& data = *static_cast<SPMessageData*>(message);
    try {
        sSPBasic = data.basic;
        auto* plugin = static_cast<Plugin*>(data.globals);
        if (is(caller, kSPInterfaceCaller) && is(selector, kSPInterfaceStartupSelector)) {
            plugin = Nimbrel::AIPluginCore::allocatePlugin(data);
            if (plugin == nullptr) return kOutOfMemoryErr;
            data.globals = plugin;
            auto const& interfaceMessage = *static_cast<SPInterfaceMessage const*>(message);
            ASErr const error = runOrDispose(data, plugin, [&] { return plugin->startupPlugin(interfaceMessage); });
            if (error != kNoErr) {
                dispose(data, plugin);
                return logged(error);
            }
        } else if (is(caller, kSPInterfaceCaller) && is(selector, kSPInterfaceShutdownSelector) && plugin != nullptr) {
            auto const& interfaceMessage = *static_cast<SPInterfaceMessage const*>(message);
            ASErr const error = runOrDispose(data, plugin, [&] { return plugin->shutdownPlugin(interfaceMessage); });
            dispose(data, plugin);
            return logged(error);
        }

        if (plugin == nullptr) return kNoErr;
        ASErr error = kNoErr;
        if (Plugin::isReloadMsg(caller, selector))
            error = plugin->reloadPlugin(*static_cast<SPInterfaceMessage const*>(message));
        else if (!plugin->areSuitesAcquired())
            return kNoErr;
        else
            error = plugin->message(caller, selector, message);
        return error == kUnhandledMsgErr ? kNoErr : logged(error);
    } catch (...) {
        try {
            NIMBREL_LOG_ERROR(Nimbrel::AIPluginCore::getLogger(), "unhandled exception");
        } catch (...) {
            // Nothing more can be done; the host still gets its answer.
        }
        return kUnhandledMsgErr;
    }
}
