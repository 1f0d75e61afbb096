// The plug-in's binding of the panel runtime library.
#include "AIPluginCore/Plugin.h"

#include "HostSDK/AIFoldersSuite.h"
#include "HostSDK/SDKPlugPlug.h"

#include <memory>

namespace Nimbrel::AIPluginCore {

SDKPlugPlug* Plugin::getSDKPlugPlug()
{
    // The first request loads the library (a request after a failed load tries again); a binding that is not
    // loaded answers every call with an error code.
    if (!mSDKPlugPlug) mSDKPlugPlug = std::make_shared<SDKPlugPlug>();
    if (!mSDKPlugPlugLoaded) mSDKPlugPlugLoaded = mSDKPlugPlug->load(sAIFolders);
    return mSDKPlugPlug.get();
}

} // namespace Nimbrel::AIPluginCore
