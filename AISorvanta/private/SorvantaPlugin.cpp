/*
 * Sets up the plugin. startupPlugin creates, each only once, the hosted API, both processing-steps
 * windows, a document tracker that makes SorvantaDocuments and reports document changes, and the
 * menu items. It then hooks PDF post-processing to completed disk writes. loadedFilesChanged makes
 * both windows re-read when the current document changes, and drops the offered operations of
 * documents the tracker no longer holds. shutdownPlugin removes the API's listeners and releases
 * the API and the tracker before the base shutdown.
 */
#include "AISorvanta/SorvantaPlugin.h"

#include "AIPluginCore/DocumentTracker.h"
#include "AIPluginCore/HostedAPI.h"
#include "AISorvanta/MenuItems.h"
#include "AISorvanta/ProcessingStepsForObjectsWindow.h"
#include "AISorvanta/ProcessingStepsWindow.h"
#include "AISorvanta/SorvantaAPI.h"
#include "AISorvanta/SorvantaDocument.h"
#include "SystemCore/TaskFace.h"

namespace Nimbrel::AISorvanta {

char const kPluginName[] = "NimbrelSorvanta";

SorvantaPlugin::SorvantaPlugin(SPMessageData const& messageData) : Plugin(messageData) { setName(kPluginName); }

SorvantaPlugin::SorvantaPlugin() { setName(kPluginName); }

SorvantaPlugin::~SorvantaPlugin()
{
    while (!mMenuItems.empty()) mMenuItems.pop_back();
    // The windows are released after the menu items that were given them.
    mProcessingStepsForObjectsWindow.reset();
    mProcessingStepsWindow.reset();
}

ASErr SorvantaPlugin::startupPlugin(SPInterfaceMessage const& message)
{
    // A base startup error is returned at once, and nothing below is created.
    if (ASErr const error = Plugin::startupPlugin(message)) return error;
    // Each part is created only if it is missing, so a repeated startup keeps the existing
    // objects.
    if (getHostedAPI() == nullptr) setHostedAPI(std::make_shared<SorvantaAPI>(*this));
    if (mProcessingStepsWindow == nullptr)
        mProcessingStepsWindow = std::make_shared<ProcessingStepsWindow>(*this, message);
    if (mProcessingStepsForObjectsWindow == nullptr)
        mProcessingStepsForObjectsWindow = std::make_shared<ProcessingStepsForObjectsWindow>(*this, message);
    if (getDocumentTracker() == nullptr) {
        setDocumentTracker(std::make_shared<AIPluginCore::DocumentTracker>(*this, message));
        // These callbacks capture this; shutdownPlugin releases the tracker before the base
        // shutdown.
        getDocumentTracker()->setChangedCallBack(
            [this](AIPluginCore::DocumentPtr const& document, bool currentChanged) {
                loadedFilesChanged(document, currentChanged);
            });
        getDocumentTracker()->setDocumentFactory([this](AIPluginCore::Plugin& plugin, AIDocumentHandle const& document) {
            return documentFactory(plugin, document);
        });
    }
    // The menu items take the windows, so they are added only after both windows exist.
    if (mMenuItems.empty()) addMenus(message);
    // Unlike the other tracker callbacks, this one is set again on every startup.
    getDocumentTracker()->setWriteOnDiskCompleteCallBack(
        [this](AIPluginCore::DocumentPtr& document) { mPostProcessPDF.execute(document); });
    return kNoErr;
}

ASErr SorvantaPlugin::fillSuiteTables()
{
    mLayerMetadataSuite.add(*this);
    return kNoErr;
}

ASErr SorvantaPlugin::shutdownPlugin(SPInterfaceMessage const& message)
{
    if (AIPluginCore::HostedAPI* api = getHostedAPI()) {
        api->removeEventListeners();
        setHostedAPI(nullptr);
    }
    if (getDocumentTracker() != nullptr) setDocumentTracker(nullptr);
    return Plugin::shutdownPlugin(message);
}

ASErr SorvantaPlugin::addMenus(SPInterfaceMessage const& message)
{
    mMenuItems.push_back(std::make_shared<ProcessingStepsMenuItem>(*this, message, mProcessingStepsWindow));
    mMenuItems.push_back(
        std::make_shared<ProcessingStepsForObjectsMenuItem>(*this, message, mProcessingStepsForObjectsWindow));
    mMenuItems.push_back(std::make_shared<CreateErasorForProcessingStepObjectsMenuItem>(*this, message));
    return kNoErr;
}

void SorvantaPlugin::loadedFilesChanged(AIPluginCore::DocumentPtr document, bool currentChanged)
{
    if (currentChanged) {
        // Each window reads the current document itself.
        if (mProcessingStepsWindow != nullptr)
            mProcessingStepsWindow->changeModel("changeDocument", nlohmann::json(), SystemCore::TaskFace());
        if (mProcessingStepsForObjectsWindow != nullptr)
            mProcessingStepsForObjectsWindow->changeModel("changeDocument", nlohmann::json(), SystemCore::TaskFace());
    }
    // Nothing finds the operations of an untracked document any more; windows may still hold the document.
    AIPluginCore::DocumentTracker const* const tracker = getDocumentTracker();
    auto* const sorvantaDocument = dynamic_cast<SorvantaDocument*>(document.get());
    // A document counts as dropped when the tracker's set of documents no longer contains it.
    if (tracker != nullptr && sorvantaDocument != nullptr && tracker->getDocuments().count(document) == 0)
        sorvantaDocument->resetOperations();
}

AIPluginCore::DocumentPtr SorvantaPlugin::documentFactory(AIPluginCore::Plugin& plugin,
                                                          AIDocumentHandle const& document)
{
    // The cast holds because the tracker is built with this SorvantaPlugin in startupPlugin.
    return std::make_shared<SorvantaDocument>(static_cast<SorvantaPlugin&>(plugin), document);
}

} // namespace Nimbrel::AISorvanta
