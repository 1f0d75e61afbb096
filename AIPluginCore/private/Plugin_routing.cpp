// Plugin::message: the host's messages by caller and selector to the plug-in's handlers and registered objects.
#include "AIPluginCore/Plugin.h"

#include "AIPluginCore/Annotator.h"
#include "AIPluginCore/MenuItem.h"
#include "AIPluginCore/Notifier.h"
#include "AIPluginCore/Timer.h"
#include "HostSDK/AppContext.h"

#include <cstring>

namespace Nimbrel::AIPluginCore {
namespace {

using Handler = ASErr (*)(Plugin&, char const* caller, char const* selector, void const* message);

// One row of kRoutes. A message matches when its caller string equals `caller` and, unless
// `selector` is null, its selector string equals `selector`; both are compared by content with
// strcmp, not by pointer.
struct Route {
    char const* caller;
    // Null: every selector of the caller.
    char const* selector;
    // Gets the plug-in together with the raw caller, selector and message, so a single handler
    // type can serve every row. Each handler casts the message to the record type its row names.
    Handler handler;
};

// A route to a handler taking the record of type Message.
template <typename Message, ASErr (Plugin::*method)(Message const&)>
ASErr call(Plugin& plugin, char const*, char const*, void const* message)
{
    // The message is reinterpreted as Message with no check. The record type paired with a caller
    // and selector in kRoutes therefore decides how the host's data is read.
    return (plugin.*method)(*static_cast<Message const*>(message));
}

// Answers success and does nothing. The About and Startup rows use it, so those selectors report
// kNoErr to the host rather than unhandled.
ASErr answerZero(Plugin&, char const*, char const*, void const*) { return kNoErr; }

ASErr purgeCaches(Plugin& plugin, char const*, char const*, void const*)
{
    // kCachesFlushedResponse only when purge() returns true; otherwise plain success.
    return plugin.purge() ? kCachesFlushedResponse : kNoErr;
}

// Routes to a registered object that `find` looks up from the record. When no object is found the
// message counts as unhandled, which the entry point turns into kNoErr for the host. A found
// object gets the original caller and selector, so one object can tell its messages apart.
template <typename Message, typename Object, Object* (Plugin::*find)(Message const&) const>
ASErr toObject(Plugin& plugin, char const* caller, char const* selector, void const* message)
{
    auto const& record = *static_cast<Message const*>(message);
    Object* object = (plugin.*find)(record);
    return object == nullptr ? kUnhandledMsgErr : object->message(caller, selector, record);
}

// Searched top to bottom, and the first match wins. A null-selector row (menus, annotations) takes
// every selector of its caller, so any later row with the same caller could never be reached.
// Several callers share a selector such as kSelectorAIGo or kDoActionSelector, and only the caller
// tells those rows apart.
Route const kRoutes[] = {
    {kSPAccessCaller, kSPAccessUnloadSelector, call<SPInterfaceMessage, &Plugin::unloadPlugin>},
    {kSPAccessCaller, kSPAccessReloadSelector, call<SPInterfaceMessage, &Plugin::reloadPlugin>},
    {kSPInterfaceCaller, kSPInterfaceAboutSelector, answerZero},
    {kSPInterfaceCaller, kSPInterfaceStartupSelector, answerZero},
    {kSPCacheCaller, kSPPluginPurgeCachesSelector, purgeCaches},
    {kSPPropertiesCaller, kSPPropertiesAcquireSelector, call<SPPropertiesMessage, &Plugin::acquireProperty>},
    {kSPPropertiesCaller, kSPPropertiesReleaseSelector, call<SPPropertiesMessage, &Plugin::releaseProperty>},
    {kCallerAITimer, kSelectorAIGo, toObject<AITimerMessage, Timer, &Plugin::findTimer>},
    {kActionCaller, kDoActionSelector, call<DoActionMessage, &Plugin::goAction>},
    {kCallerAIMenu, nullptr, toObject<AIMenuMessage, MenuItem, &Plugin::findMenuItem>},
    {kCallerAIAnnotation, nullptr, toObject<AIAnnotatorMessage, Annotator, &Plugin::findAnnotator>},
    {kCallerAIFilter, kSelectorAIGetParameters, call<AIFilterMessage, &Plugin::getFilterParameters>},
    {kCallerAIFilter, kSelectorAIGo, call<AIFilterMessage, &Plugin::goFilter>},
    {kCallerAIPluginGroup, kSelectorAINotifyEdits, call<AIPluginGroupMessage, &Plugin::pluginGroupNotify>},
    {kCallerAIPluginGroup, kSelectorAIUpdate, call<AIPluginGroupMessage, &Plugin::pluginGroupUpdate>},
    {kCallerAIFileFormat, kSelectorAIGetParameters, call<AIFileFormatMessage, &Plugin::getFileFormatParameters>},
    {kCallerAIFileFormat, kSelectorAIGo, call<AIFileFormatMessage, &Plugin::goFileFormat>},
    {kCallerAIFileFormat, kSelectorAICheck, call<AIFileFormatMessage, &Plugin::checkFileFormat>},
    {kCallerAIFileFormat, kSelectorAIUpdateAI140, call<AIUpdateFileFormatMessage, &Plugin::fileFormatUpdate>},
    {kCallerAIFileFormat, kDoActionSelector, call<DoActionMessage, &Plugin::setFileFormatParameters>},
    {kCallerAITool, "AI Edit Options", call<AIToolMessage, &Plugin::editTool>},
    {kCallerAITool, "AI Track Cursor", call<AIToolMessage, &Plugin::trackToolCursor>},
    {kCallerAITool, "AI Mouse Down", call<AIToolMessage, &Plugin::toolMouseDown>},
    {kCallerAITool, "AI Mouse Drag", call<AIToolMessage, &Plugin::toolMouseDrag>},
    {kCallerAITool, "AI Mouse Up", call<AIToolMessage, &Plugin::toolMouseUp>},
    {kCallerAITool, "AI Select", call<AIToolMessage, &Plugin::selectTool>},
    {kCallerAITool, "AI Deselect", call<AIToolMessage, &Plugin::deselectTool>},
    {kCallerAITool, "AI Reselect", call<AIToolMessage, &Plugin::reselectTool>},
    {kCallerAITool, "AI Decrease Diameter", call<AIToolMessage, &Plugin::decreaseDiameter>},
    {kCallerAITool, "AI Increase Diameter", call<AIToolMessage, &Plugin::increaseDiameter>},
    {kCallerAILiveEffect, "AI Live Effect Edit Parameters",
     call<AILiveEffectEditParamMessage, &Plugin::editLiveEffectParameters>},
    {kCallerAILiveEffect, "AI Live Effect Go Live", call<AILiveEffectGoMessage, &Plugin::goLiveEffect>},
    {kCallerAILiveEffect, "AI Live Effect Interpolate Parameters",
     call<AILiveEffectInterpParamMessage, &Plugin::liveEffectInterpolate>},
    {kCallerAILiveEffect, "AI Live Effect Input Type",
     call<AILiveEffectInputTypeMessage, &Plugin::liveEffectGetInputType>},
    {kCallerAILiveEffect, "AI Live Effect Convert Color Space",
     call<AILiveEffectConvertColorMessage, &Plugin::liveEffectConvertColorSpace>},
    {kCallerAILiveEffect, "AI Live Effect Scale Parameters",
     call<AILiveEffectScaleParamMessage, &Plugin::liveEffectScaleParameters>},
    {kCallerAILiveEffect, "AI Live Effect Adjust Colors",
     call<AILiveEffectAdjustColorsMessage, &Plugin::liveEffectAdjustColors>},
    {kCallerAILiveEffect, "AI Live Effect Handle Merge",
     call<AILiveEffectHandleMergeMessage, &Plugin::liveEffectHandleMerge>},
    {kCallerAIClipboard, kSelectorAIGo, call<AIClipboardMessage, &Plugin::goClipboard>},
    {kCallerAIClipboard, "AI Can Copy", call<AIClipboardMessage, &Plugin::canCopyClipboard>},
    {kCallerAIClipboard, "AI Clone", call<AIClipboardMessage, &Plugin::cloneClipboard>},
    {kCallerAIClipboard, "AI Dispose", call<AIClipboardMessage, &Plugin::disposeClipboard>},
    {kCallerWorkspace, "Write Workspace", call<AIWorkspaceMessage, &Plugin::workspaceWrite>},
    {kCallerWorkspace, "Restore Workspace", call<AIWorkspaceMessage, &Plugin::workspaceRestore>},
    {kCallerWorkspace, "Default Workspace", call<AIWorkspaceMessage, &Plugin::workspaceDefault>},
};

} // namespace

// acquireOptionalSuites runs on every message before any handler, so each handler sees whatever
// optional suites that call could obtain.
ASErr Plugin::message(char const* caller, char const* selector, void const* message)
{
    acquireOptionalSuites();
    // Notifier messages bypass the table, because the application-started notification needs extra
    // handling before it is dispatched.
    if (std::strcmp(caller, kCallerAINotifier) == 0)
        return routeNotifierMessage(caller, selector, *static_cast<AINotifierMessage const*>(message));
    // Example: caller kCallerAIFilter with kSelectorAIGo fails the GetParameters row on its
    // selector and matches the Go row. kCallerAIMenu with any selector stops at the findMenuItem
    // row.
    for (Route const& route : kRoutes) {
        if (std::strcmp(caller, route.caller) != 0) continue;
        if (route.selector == nullptr || std::strcmp(selector, route.selector) == 0)
            return route.handler(*this, caller, selector, message);
    }
    // No row matched. The entry point reports this code to the host as kNoErr.
    return kUnhandledMsgErr;
}

// One notification can serve two purposes. The application-started type first runs
// postStartupPlugin, and then the same message still goes to a registered notifier.
ASErr Plugin::routeNotifierMessage(char const* caller, char const* selector, AINotifierMessage const& message)
{
    // Kept for the whole call, so both postStartupPlugin and the notifier run with the context
    // built from message.d.self.
    AppContext const context(message.d.self);
    // `type` may be null, so it is tested before strcmp.
    if (message.type != nullptr && std::strcmp(message.type, kAIApplicationStartedNotifier) == 0) {
        ASErr const result = postStartupPlugin();
        // An unhandled answer from postStartupPlugin is not an error, so it falls through to the
        // notifier lookup.
        if (result != kNoErr && result != kUnhandledMsgErr) return result;
    }
    // Only the notify selector reaches registered notifiers. Any other notifier selector is
    // unhandled, even after the started check above has run.
    if (std::strcmp(selector, kSelectorAINotify) != 0) return kUnhandledMsgErr;
    Notifier* notifier = findNotifier(message);
    // No notifier registered for this message means unhandled, not an error.
    return notifier == nullptr ? kUnhandledMsgErr : notifier->message(caller, selector, message);
}

} // namespace Nimbrel::AIPluginCore
