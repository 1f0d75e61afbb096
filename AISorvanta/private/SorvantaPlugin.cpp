#include "AISorvanta/SorvantaPlugin.h"

#include "AIPluginCore/DocumentTracker.h"
#include "AIPluginCore/HostedAPI.h"
#include "AISorvanta/SorvantaAPI.h"

namespace Nimbrel::AISorvanta {

char const kPluginName[] = "NimbrelSorvanta";

SorvantaPlugin::SorvantaPlugin(SPMessageData const& messageData) : Plugin(messageData) { setName(kPluginName); }

SorvantaPlugin::SorvantaPlugin() { setName(kPluginName); }

SorvantaPlugin::~SorvantaPlugin() = default;

ASErr SorvantaPlugin::startupPlugin(SPInterfaceMessage const& message)
{
    if (ASErr const error = Plugin::startupPlugin(message)) return error;
    if (getHostedAPI() == nullptr) setHostedAPI(std::make_shared<SorvantaAPI>(*this));
    if (getDocumentTracker() == nullptr) setDocumentTracker(std::make_shared<AIPluginCore::DocumentTracker>(*this, message));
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

} // namespace Nimbrel::AISorvanta
