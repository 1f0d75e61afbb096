// The plug-in object: lives from the host's "Startup" to its "Shutdown", holds the host suites (through its
// SuitesManager), the plug-in's task face and the registries of the objects the host calls back (notifiers,
// timers, menu items, annotators, panel controllers), and routes every host message to a virtual handler.
// A concrete plug-in derives from it and defines allocatePlugin().
//
// Ownership: the plug-in owns its suite manager, task face, document tracker and panel API controller. The
// registries never own their objects: each object adds itself once the host accepted its registration and
// removes itself in its destructor. The destructor destroys the panel API controller and the document tracker
// first, while the registries they unregister from still exist.
// Errors: every handler answers the host's 32-bit code (0 handled, kUnhandledMsgErr "!MSG" not handled).
// The entry point (PluginMain) catches every exception, so none reaches the host.
// Host main thread only; no locks.
#pragma once

#include "HostSDK/AIMessages.h"
#include "SystemCore/TaskFace.h"

#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <vector>

class SDKPlugPlug;

namespace Nimbrel::AIPluginCore {

class Annotator;
class CEPExtensionController;
class DocumentTracker;
class HostedAPI;
class MenuItem;
class Notifier;
class SuitesManager;
class Timer;

class Plugin {
public:
    class RegisterCEPEventHandlersNotifier;

    // The constructor the system uses: keeps the message's `self` and locks the plug-in in memory with the
    // host (lockPlugin(true, true), its answer ignored).
    explicit Plugin(SPMessageData const& messageData);
    // No host reference and no lock.
    Plugin();
    explicit Plugin(std::string const& name);
    Plugin(Plugin const&) = delete;
    Plugin& operator=(Plugin const&) = delete;

    // Allocation that yields null instead of throwing when memory is short.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* pointer) noexcept;

    // ---- Virtual slots, in the host interface's order ----
    virtual ~Plugin();
    // Raises (lock) or lowers the lock count; the host lock is taken when the count leaves 0 and given back
    // when it returns to 0. With `acquireAccessSuite` the Access suite is acquired for the call, else the one
    // the suite manager holds is used.
    virtual ASErr lockPlugin(bool lock, bool acquireAccessSuite);
    virtual ASErr startupPlugin(SPInterfaceMessage const& message);
    virtual ASErr postStartupPlugin();
    virtual ASErr shutdownPlugin(SPInterfaceMessage const& message);
    virtual ASErr unloadPlugin(SPInterfaceMessage const& message);
    virtual ASErr reloadPlugin(SPInterfaceMessage const& message);
    virtual ASErr acquireProperty(SPPropertiesMessage const& message);
    virtual ASErr releaseProperty(SPPropertiesMessage const& message);
    // True when something was flushed (answered "pFls").
    virtual bool purge();
    virtual ASErr message(char const* caller, char const* selector, void const* message);
    virtual ASErr allocateSuiteTables();
    virtual ASErr fillSuiteTables();
    virtual ASErr emptySuiteTables();
    virtual ASErr acquireOptionalSuites();
    virtual ASErr goAction(DoActionMessage const& message);
    virtual ASErr getFilterParameters(AIFilterMessage const& message);
    virtual ASErr goFilter(AIFilterMessage const& message);
    virtual ASErr pluginGroupNotify(AIPluginGroupMessage const& message);
    virtual ASErr pluginGroupUpdate(AIPluginGroupMessage const& message);
    virtual ASErr getFileFormatParameters(AIFileFormatMessage const& message);
    virtual ASErr goFileFormat(AIFileFormatMessage const& message);
    virtual ASErr checkFileFormat(AIFileFormatMessage const& message);
    virtual ASErr fileFormatUpdate(AIUpdateFileFormatMessage const& message);
    virtual ASErr setFileFormatParameters(DoActionMessage const& message);
    virtual ASErr editTool(AIToolMessage const& message);
    virtual ASErr trackToolCursor(AIToolMessage const& message);
    virtual ASErr toolMouseDown(AIToolMessage const& message);
    virtual ASErr toolMouseDrag(AIToolMessage const& message);
    virtual ASErr toolMouseUp(AIToolMessage const& message);
    virtual ASErr selectTool(AIToolMessage const& message);
    virtual ASErr deselectTool(AIToolMessage const& message);
    virtual ASErr reselectTool(AIToolMessage const& message);
    virtual ASErr decreaseDiameter(AIToolMessage const& message);
    virtual ASErr increaseDiameter(AIToolMessage const& message);
    virtual ASErr editLiveEffectParameters(AILiveEffectEditParamMessage const& message);
    virtual ASErr goLiveEffect(AILiveEffectGoMessage const& message);
    virtual ASErr liveEffectInterpolate(AILiveEffectInterpParamMessage const& message);
    virtual ASErr liveEffectGetInputType(AILiveEffectInputTypeMessage const& message);
    virtual ASErr liveEffectConvertColorSpace(AILiveEffectConvertColorMessage const& message);
    virtual ASErr liveEffectScaleParameters(AILiveEffectScaleParamMessage const& message);
    virtual ASErr liveEffectAdjustColors(AILiveEffectAdjustColorsMessage const& message);
    virtual ASErr liveEffectHandleMerge(AILiveEffectHandleMergeMessage const& message);
    virtual ASErr goClipboard(AIClipboardMessage const& message);
    virtual ASErr canCopyClipboard(AIClipboardMessage const& message);
    virtual ASErr cloneClipboard(AIClipboardMessage const& message);
    virtual ASErr disposeClipboard(AIClipboardMessage const& message);
    virtual ASErr workspaceWrite(AIWorkspaceMessage const& message);
    virtual ASErr workspaceRestore(AIWorkspaceMessage const& message);
    virtual ASErr workspaceDefault(AIWorkspaceMessage const& message);

    // ---- Lookups: the first registered object whose host handle is the message's, or null ----
    Notifier* findNotifier(AINotifierMessage const& message) const;
    Timer* findTimer(AITimerMessage const& message) const;
    MenuItem* findMenuItem(AIMenuMessage const& message) const;
    Annotator* findAnnotator(AIAnnotatorMessage const& message) const;

    // ---- Registries: add appends unless present; remove erases the first occurrence (absent: nothing) ----
    void addNotifier(Notifier* notifier);
    void removeNotifier(Notifier* notifier);
    void addTimer(Timer* timer);
    void removeTimer(Timer* timer);
    void addMenuItem(MenuItem* item);
    void removeMenuItem(MenuItem* item);
    void addAnnotator(Annotator* annotator);
    void removeAnnotator(Annotator* annotator);
    void addCEPExtensionController(CEPExtensionController* controller);
    void removeCEPExtensionController(CEPExtensionController* controller);
    std::vector<Notifier*> const& getNotifiers() const { return mNotifiers; }
    std::vector<Timer*> const& getTimers() const { return mTimers; }
    std::vector<MenuItem*> const& getMenuItems() const { return mMenuItems; }
    std::vector<Annotator*> const& getAnnotators() const { return mAnnotators; }
    std::vector<CEPExtensionController*> const& getCEPExtensionControllers() const { return mCEPExtensionControllers; }

    // ---- Accessors ----
    SPPluginRef getPluginRef() const { return mPluginRef; }
    std::string const& getName() const { return mName; }
    // Whether the suite manager exists (from start-up to shut-down).
    bool areSuitesAcquired() const { return mSuitesManager != nullptr; }
    SuitesManager* getSuitesManager() const { return mSuitesManager.get(); }
    ASInt32 getLockCount() const { return mLockCount; }
    bool getForUnitTest() const { return mForUnitTest; }
    void setForUnitTest(bool forUnitTest) { mForUnitTest = forUnitTest; }
    // The plug-in's task face, made on first use from a ProgressToAI and a StatusMessageToAICollector.
    SystemCore::TaskFace const& getTaskFace();

    // The document tracker and the panel API controller, made by the concrete plug-in; null until then.
    // The plug-in holds the only reference: they are destroyed with it, before its registries.
    DocumentTracker* getDocumentTracker() const { return mDocumentTracker.get(); }
    void setDocumentTracker(std::shared_ptr<DocumentTracker> tracker);
    HostedAPI* getHostedAPI() const { return mHostedAPI.get(); }
    void setHostedAPI(std::shared_ptr<HostedAPI> api);
    // The panel runtime binding, loaded on the first request (defined with the panel runtime binding).
    SDKPlugPlug* getSDKPlugPlug();

    // The host's reload message ("SP Access"/"Reload").
    static bool isReloadMsg(char const* caller, char const* selector);

protected:
    void setName(std::string const& name) { mName = name; }

private:
    // Removes the listeners of every panel controller (shut-down), and registers them (panel runtime ready).
    void removePanelControllerListeners();
    void registerPanelControllerListeners();
    ASErr routeNotifierMessage(char const* caller, char const* selector, AINotifierMessage const& message);

    SPPluginRef mPluginRef = nullptr;
    std::string mName;
    std::unique_ptr<SuitesManager> mSuitesManager;
    ASInt32 mLockCount = 0;
    SPAccessRef mAccessRef = nullptr;
    bool mForUnitTest = false;
    std::shared_ptr<DocumentTracker> mDocumentTracker;
    std::shared_ptr<HostedAPI> mHostedAPI;
    std::shared_ptr<SDKPlugPlug> mSDKPlugPlug;
    bool mSDKPlugPlugLoaded = false;
    std::vector<MenuItem*> mMenuItems;
    std::vector<Notifier*> mNotifiers;
    std::vector<Timer*> mTimers;
    std::vector<CEPExtensionController*> mCEPExtensionControllers;
    std::vector<Annotator*> mAnnotators;
    std::shared_ptr<RegisterCEPEventHandlersNotifier> mRegisterCEPEventHandlersNotifier;
    std::unique_ptr<SystemCore::TaskFace> mTaskFace;

    friend class RegisterCEPEventHandlersNotifier;
};

// Made by the concrete plug-in for the host's "Startup": a new plug-in object, or null when memory is short.
Plugin* allocatePlugin(SPMessageData const& messageData);

} // namespace Nimbrel::AIPluginCore
