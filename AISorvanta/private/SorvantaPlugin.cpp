#include "AISorvanta/SorvantaPlugin.h"

#include "AIPluginCore/DocumentTracker.h"
#include "AIPluginCore/HostedAPI.h"
#include "AISorvanta/SorvantaAPI.h"
#include "AISorvanta/SorvantaDocument.h"

namespace Nimbrel::AISorvanta {

char const kPluginName[] = "NimbrelSorvanta";

SorvantaPlugin::SorvantaPlugin(SPMessageData const& messageData) : Plugin(messageData) { setName(kPluginName); }

SorvantaPlugin::SorvantaPlugin() { setName(kPluginName); }

SorvantaPlugin::~SorvantaPlugin() = default;

ASErr SorvantaPlugin::startupPlugin(SPInterfaceMessage const& message)
{
    if (ASErr const error = Plugin::startupPlugin(message)) return error;
    if (getHostedAPI() == nullptr) setHostedAPI(std::make_shared<SorvantaAPI>(*this));
    if (getDocumentTracker() == nullptr) {
        setDocumentTracker(std::make_shared<AIPluginCore::DocumentTracker>(*this, message));
        getDocumentTracker()->setChangedCallBack(
            [this](AIPluginCore::DocumentPtr const& document, bool currentChanged) {
                loadedFilesChanged(document, currentChanged);
            });
        getDocumentTracker()->setDocumentFactory([this](AIPluginCore::Plugin& plugin, AIDocumentHandle const& document) {
            return documentFactory(plugin, document);
        });
    }
    getDocumentTracker()->setWriteOnDiskCompleteCallBack(
        [this](AIPluginCore::DocumentPtr& document) { mPostProcessPDF.execute(document); });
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

void SorvantaPlugin::loadedFilesChanged(AIPluginCore::DocumentPtr document, bool /*currentChanged*/)
{
    // Nothing finds the operations of an untracked document any more; windows may still hold the document.
    AIPluginCore::DocumentTracker const* const tracker = getDocumentTracker();
    auto* const sorvantaDocument = dynamic_cast<SorvantaDocument*>(document.get());
    if (tracker != nullptr && sorvantaDocument != nullptr && tracker->getDocuments().count(document) == 0)
        sorvantaDocument->resetOperations();
}

AIPluginCore::DocumentPtr SorvantaPlugin::documentFactory(AIPluginCore::Plugin& plugin,
                                                          AIDocumentHandle const& document)
{
    return std::make_shared<SorvantaDocument>(static_cast<SorvantaPlugin&>(plugin), document);
}

} // namespace Nimbrel::AISorvanta
