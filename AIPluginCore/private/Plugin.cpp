/*
 * Base for the host plug-in. It answers the host's start-up, shut-down and message calls, most of
 * them with defaults for subclasses to override, and keeps registries of notifiers, timers, menu
 * items, annotators and panel controllers that find the object behind a host handle. Start-up
 * creates the suite manager, names the plug-in, adds an application-started notifier, sets
 * preferences, pushes the bundle package, reads logging settings found beside the bundle, and adds
 * the notifier that later registers panel listeners. Shut-down removes menu items, annotators and
 * panel listeners from the host before the suites and the logging configuration go. lockPlugin
 * keeps a count so that the host's access to the plug-in is acquired once and released with the
 * last unlock.
 */
#include "AIPluginCore/Plugin.h"

#include "AIPluginCore/Annotator.h"
#include "AIPluginCore/Logging.h"
#include "AIPluginCore/MenuItem.h"
#include "AIPluginCore/Notifier.h"
#include "AIPluginCore/Preferences.h"
#include "AIPluginCore/ProgressToAI.h"
#include "AIPluginCore/StatusMessageToAICollector.h"
#include "AIPluginCore/SuitesManager.h"
#include "AIPluginCore/Timer.h"
#include "HostSDK/AINotifierSuite.h"
#include "HostSDK/SPAccessSuite.h"
#include "HostSDK/SPPluginsSuite.h"
#include "SystemCore/PackageManager.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Nimbrel::AIPluginCore {
namespace {

template <typename T>
void addOnce(std::vector<T*>& registry, T* object)
{
    // Registering an object twice keeps one entry, so a single removal clears it.
    if (std::find(registry.begin(), registry.end(), object) == registry.end()) registry.push_back(object);
}

template <typename T>
void removeFirst(std::vector<T*>& registry, T* object)
{
    // Only the first match is erased; an object not in the registry is ignored.
    auto it = std::find(registry.begin(), registry.end(), object);
    if (it != registry.end()) registry.erase(it);
}

template <typename T, typename Handle>
T* findByHandle(std::vector<T*> const& registry, Handle handle, Handle (T::*getHandle)() const)
{
    // Linear search in which the first object whose handle matches wins; null means no registered
    // object owns the handle.
    for (T* object : registry)
        if ((object->*getHandle)() == handle) return object;
    return nullptr;
}

} // namespace

// ---- Construction and destruction ----

Plugin::Plugin(SPMessageData const& messageData) : mPluginRef(messageData.self) { lockPlugin(true, true); }

Plugin::Plugin() = default;

Plugin::Plugin(std::string const& name) : mName(name) {}

// A failed allocation yields a null pointer instead of throwing.
void* Plugin::operator new(std::size_t size) noexcept { return ::operator new(size, std::nothrow); }

void Plugin::operator delete(void* pointer) noexcept { ::operator delete(pointer); }

Plugin::~Plugin()
{
    // Only with a plug-in reference is there a lock to give back; the access suite is borrowed
    // afresh for this call.
    if (mPluginRef != nullptr) Plugin::lockPlugin(false, true);
    // The panel API controller and the document tracker unregister their notifiers and controllers from the
    // registries below, so they go first.
    mHostedAPI.reset();
    mDocumentTracker.reset();
    mTaskFace.reset();
    mRegisterCEPEventHandlersNotifier.reset();
    // The registries, the panel runtime binding, the suite manager and the name go in reverse declaration order.
}

// Counts locks. The first lock asks the access suite to acquire the plug-in and stores mAccessRef,
// and the unlock that takes the count from 1 to 0 releases it. An unlock past zero resets the
// count to 0. For example, lock, lock, unlock leaves the count at 1 with the plug-in still held,
// and one more unlock releases it. With acquireAccessSuite the access suite is borrowed from the
// basic suite for this call alone; otherwise sSPAccess is used.
ASErr Plugin::lockPlugin(bool lock, bool acquireAccessSuite)
{
    SPAccessSuite const* access = sSPAccess;
    if (acquireAccessSuite) {
        // With no basic suite no access suite can be had, and the count is left unchanged.
        if (sSPBasic == nullptr) return kHostNotReadyErr;
        void const* table = nullptr;
        if (ASErr error = sSPBasic->AcquireSuite(kSPAccessSuite, kSPAccessSuiteVersion, &table)) return error;
        access = static_cast<SPAccessSuite const*>(table);
    }
    if (lock) {
        // The count rises even when no access suite is available, so a later unlock still balances
        // it.
        if (mLockCount++ == 0 && access != nullptr) access->AcquirePlugin(mPluginRef, &mAccessRef);
    } else {
        ASInt32 const was = mLockCount--;
        if (was == 1) {
            if (access != nullptr && mAccessRef != nullptr) access->ReleasePlugin(mAccessRef);
            mAccessRef = nullptr;
        } else if (was < 1) {
            mLockCount = 0;
        }
    }
    if (acquireAccessSuite) sSPBasic->ReleaseSuite(kSPAccessSuite, kSPAccessSuiteVersion);
    return kNoErr;
}

// ---- Start-up and shut-down ----

ASErr Plugin::startupPlugin(SPInterfaceMessage const& message)
{
    mSuitesManager = std::make_unique<SuitesManager>();
    // The error is read before initializeRefCount. A manager that failed to start is dropped, so
    // acquireOptionalSuites finds none.
    ASErr const error = mSuitesManager->getLastError();
    mSuitesManager->initializeRefCount();
    if (error != kNoErr) {
        mSuitesManager.reset();
        return error;
    }

    // Each later host step runs only while result is kNoErr, so result carries the first failure
    // back to the host.
    ASErr result = sSPPlugins->SetPluginName(mPluginRef, mName.c_str());
    if (result == kNoErr) {
        char notifierName[256];
        // snprintf cuts an over-long name to fit the 256-byte buffer.
        std::snprintf(notifierName, sizeof notifierName, "%s App Started Notifier", mName.c_str());
        AINotifierHandle handle = nullptr;
        // The notifier's handle is neither kept nor registered.
        result = sAINotifier->AddNotifier(mPluginRef, notifierName, kAIApplicationStartedNotifier, &handle);
    }

    // Preferences and the package are set up whatever result holds.
    SystemCore::Preferences::setUserPreferences(Preferences());

    // The bundle and what lies beside it are taken by the POSIX text the host gives, also where the path rules
    // refuse it (a ":", bytes that are not UTF-8): the folder is the user's or the administrator's choice.
    SPPlatformFileSpecification file{};
    sSPPlugins->GetPluginFileSpecification(mPluginRef, &file);
    auto package = std::make_unique<SystemCore::BundlePackage>();
    package->setRootText(file.path);
    std::string const root = package->getPathText(SystemCore::Package::kRootFolder);
    SystemCore::PackageManager::getInstance()->pushPackage(std::move(package), false);

    // The logging file is looked for in the folder holding the bundle root: a root of /A/B/P.aip
    // gives /A/B/logging.properties, and a root without a slash gives ./logging.properties. The
    // file is read only when stat finds it, and never for unit tests.
    if (!mForUnitTest && !root.empty()) {
        std::size_t const slash = root.rfind('/');
        std::string const configuration =
            (slash == std::string::npos ? std::string(".") : root.substr(0, slash)) + "/logging.properties";
        struct stat status {};
        if (::stat(configuration.c_str(), &status) == 0) {
            SystemCore::Logging::configureFromFile(configuration, SystemCore::Logging::BasicSetUp::kSilent);
        }
    }

    // A non-empty root is shown with a trailing slash.
    NIMBREL_LOG_DEBUG(getLogger(), "Startup Plugin " << mName << " from " << (root.empty() ? root : root + "/"));

    if (result == kNoErr) {
        // Suite tables are allocated and filled only after every earlier step has succeeded. The
        // answer of fillSuiteTables is not checked, and the second lock uses sSPAccess directly.
        result = allocateSuiteTables();
        if (result == kNoErr) {
            fillSuiteTables();
            lockPlugin(true, false);
        }
    }

    // Made even when result holds an error, and that result is returned unchanged.
    mRegisterCEPEventHandlersNotifier = std::make_shared<RegisterCEPEventHandlersNotifier>(*this, message);
    return result;
}

ASErr Plugin::shutdownPlugin(SPInterfaceMessage const&)
{
    NIMBREL_LOG_DEBUG(getLogger(), "Shutdown Plugin " << mName);
    // The loops run over copies of the registries, so a change to a registry during a call cannot
    // break the iteration. The objects stay registered; only their host items and annotators are
    // removed.
    for (MenuItem* item : std::vector<MenuItem*>(mMenuItems)) item->unInstallAIMenuItem();
    for (Annotator* annotator : std::vector<Annotator*>(mAnnotators)) annotator->unInstallAIAnnotator();
    removePanelControllerListeners();
    // The suites go only after every host removal above.
    mSuitesManager.reset();
    // log4cxx outlives the plug-in's code: nothing made here (a console writer, say) may stay in it.
    SystemCore::Logging::releaseConfiguration();
    return kNoErr;
}

// ---- Default answers ----

ASErr Plugin::postStartupPlugin() { return kNoErr; }
// Unload and reload answer kUnimplementedErr. The other message defaults answer kUnhandledMsgErr,
// leaving the message to the host, except goAction, reselectTool and the two diameter calls, which
// answer kNoErr.
ASErr Plugin::unloadPlugin(SPInterfaceMessage const&) { return kUnimplementedErr; }
ASErr Plugin::reloadPlugin(SPInterfaceMessage const&) { return kUnimplementedErr; }
ASErr Plugin::acquireProperty(SPPropertiesMessage const&) { return kUnhandledMsgErr; }
ASErr Plugin::releaseProperty(SPPropertiesMessage const&) { return kUnhandledMsgErr; }
// Answers false: nothing is freed.
bool Plugin::purge() { return false; }
ASErr Plugin::allocateSuiteTables() { return kNoErr; }
ASErr Plugin::fillSuiteTables() { return kNoErr; }
ASErr Plugin::emptySuiteTables() { return kNoErr; }

ASErr Plugin::acquireOptionalSuites()
{
    // Without a suite manager, as after a failed start-up or after shut-down, nothing is acquired;
    // the answer is kNoErr either way.
    if (mSuitesManager != nullptr) mSuitesManager->acquireOptionalSuites();
    return kNoErr;
}

ASErr Plugin::goAction(DoActionMessage const&) { return kNoErr; }
ASErr Plugin::getFilterParameters(AIFilterMessage const&) { return kUnhandledMsgErr; }
ASErr Plugin::goFilter(AIFilterMessage const&) { return kUnhandledMsgErr; }
ASErr Plugin::pluginGroupNotify(AIPluginGroupMessage const&) { return kUnhandledMsgErr; }
ASErr Plugin::pluginGroupUpdate(AIPluginGroupMessage const&) { return kUnhandledMsgErr; }
ASErr Plugin::getFileFormatParameters(AIFileFormatMessage const&) { return kUnhandledMsgErr; }
ASErr Plugin::goFileFormat(AIFileFormatMessage const&) { return kUnhandledMsgErr; }
ASErr Plugin::checkFileFormat(AIFileFormatMessage const&) { return kUnhandledMsgErr; }
ASErr Plugin::fileFormatUpdate(AIUpdateFileFormatMessage const&) { return kUnhandledMsgErr; }
ASErr Plugin::setFileFormatParameters(DoActionMessage const&) { return kUnhandledMsgErr; }
ASErr Plugin::editTool(AIToolMessage const&) { return kUnhandledMsgErr; }
ASErr Plugin::trackToolCursor(AIToolMessage const&) { return kUnhandledMsgErr; }
ASErr Plugin::toolMouseDown(AIToolMessage const&) { return kUnhandledMsgErr; }
ASErr Plugin::toolMouseDrag(AIToolMessage const&) { return kUnhandledMsgErr; }
ASErr Plugin::toolMouseUp(AIToolMessage const&) { return kUnhandledMsgErr; }
ASErr Plugin::selectTool(AIToolMessage const&) { return kUnhandledMsgErr; }
ASErr Plugin::deselectTool(AIToolMessage const&) { return kUnhandledMsgErr; }
ASErr Plugin::reselectTool(AIToolMessage const&) { return kNoErr; }
ASErr Plugin::decreaseDiameter(AIToolMessage const&) { return kNoErr; }
ASErr Plugin::increaseDiameter(AIToolMessage const&) { return kNoErr; }
ASErr Plugin::editLiveEffectParameters(AILiveEffectEditParamMessage const&) { return kUnhandledMsgErr; }
ASErr Plugin::goLiveEffect(AILiveEffectGoMessage const&) { return kUnhandledMsgErr; }
ASErr Plugin::liveEffectInterpolate(AILiveEffectInterpParamMessage const&) { return kUnhandledMsgErr; }
ASErr Plugin::liveEffectGetInputType(AILiveEffectInputTypeMessage const&) { return kUnhandledMsgErr; }
ASErr Plugin::liveEffectConvertColorSpace(AILiveEffectConvertColorMessage const&) { return kUnhandledMsgErr; }
ASErr Plugin::liveEffectScaleParameters(AILiveEffectScaleParamMessage const&) { return kUnhandledMsgErr; }
ASErr Plugin::liveEffectAdjustColors(AILiveEffectAdjustColorsMessage const&) { return kUnhandledMsgErr; }
ASErr Plugin::liveEffectHandleMerge(AILiveEffectHandleMergeMessage const&) { return kUnhandledMsgErr; }
ASErr Plugin::goClipboard(AIClipboardMessage const&) { return kUnhandledMsgErr; }
ASErr Plugin::canCopyClipboard(AIClipboardMessage const&) { return kUnhandledMsgErr; }
ASErr Plugin::cloneClipboard(AIClipboardMessage const&) { return kUnhandledMsgErr; }
ASErr Plugin::disposeClipboard(AIClipboardMessage const&) { return kUnhandledMsgErr; }
ASErr Plugin::workspaceWrite(AIWorkspaceMessage const&) { return kUnhandledMsgErr; }
ASErr Plugin::workspaceRestore(AIWorkspaceMessage const&) { return kUnhandledMsgErr; }
ASErr Plugin::workspaceDefault(AIWorkspaceMessage const&) { return kUnhandledMsgErr; }

// ---- Lookups and registries ----

Notifier* Plugin::findNotifier(AINotifierMessage const& message) const
{
    // Each lookup matches the handle carried by the host message against the handles of the
    // registered objects.
    return findByHandle(mNotifiers, message.notifier, &Notifier::getAINotifierHandle);
}

Timer* Plugin::findTimer(AITimerMessage const& message) const
{
    return findByHandle(mTimers, message.timer, &Timer::getAITimerHandle);
}

MenuItem* Plugin::findMenuItem(AIMenuMessage const& message) const
{
    return findByHandle(mMenuItems, message.menuItem, &MenuItem::getAIMenuItemHandle);
}

Annotator* Plugin::findAnnotator(AIAnnotatorMessage const& message) const
{
    return findByHandle(mAnnotators, message.annotator, &Annotator::getAIAnnotatorHandle);
}

// Registration and removal go through addOnce and removeFirst, so duplicates never pile up and
// removing an absent object does nothing.
void Plugin::addNotifier(Notifier* notifier) { addOnce(mNotifiers, notifier); }
void Plugin::removeNotifier(Notifier* notifier) { removeFirst(mNotifiers, notifier); }
void Plugin::addTimer(Timer* timer) { addOnce(mTimers, timer); }
void Plugin::removeTimer(Timer* timer) { removeFirst(mTimers, timer); }
void Plugin::addMenuItem(MenuItem* item) { addOnce(mMenuItems, item); }
void Plugin::removeMenuItem(MenuItem* item) { removeFirst(mMenuItems, item); }
void Plugin::addAnnotator(Annotator* annotator) { addOnce(mAnnotators, annotator); }
void Plugin::removeAnnotator(Annotator* annotator) { removeFirst(mAnnotators, annotator); }
void Plugin::addCEPExtensionController(CEPExtensionController* controller) { addOnce(mCEPExtensionControllers, controller); }
void Plugin::removeCEPExtensionController(CEPExtensionController* controller)
{
    removeFirst(mCEPExtensionControllers, controller);
}

// ---- Owned parts ----

SystemCore::TaskFace const& Plugin::getTaskFace()
{
    // Built on first use with a progress reporter and a status-message collector; the returned
    // reference lasts until the destructor resets mTaskFace.
    if (mTaskFace == nullptr)
        mTaskFace = std::make_unique<SystemCore::TaskFace>(std::make_shared<ProgressToAI>(),
                                                           std::make_shared<StatusMessageToAICollector>());
    return *mTaskFace;
}

// Replaces any earlier tracker; the destructor resets it before the registries go.
void Plugin::setDocumentTracker(std::shared_ptr<DocumentTracker> tracker) { mDocumentTracker = std::move(tracker); }

void Plugin::setHostedAPI(std::shared_ptr<HostedAPI> api) { mHostedAPI = std::move(api); }

// True only when both caller and selector match the access suite's reload pair; strcmp needs both
// pointers to be non-null.
bool Plugin::isReloadMsg(char const* caller, char const* selector)
{
    return std::strcmp(caller, kSPAccessCaller) == 0 && std::strcmp(selector, kSPAccessReloadSelector) == 0;
}

} // namespace Nimbrel::AIPluginCore
