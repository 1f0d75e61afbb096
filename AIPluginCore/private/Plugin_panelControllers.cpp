// The plug-in's side of its panel controllers: their listeners are registered when the panel runtime is set
// up, and removed at shut-down.
#include "AIPluginCore/Plugin.h"

#include "AIPluginCore/CEPExtensionController.h"

namespace Nimbrel::AIPluginCore {

void Plugin::removePanelControllerListeners()
{
    for (CEPExtensionController* controller : std::vector<CEPExtensionController*>(mCEPExtensionControllers))
        controller->removeEventListeners();
}

void Plugin::registerPanelControllerListeners()
{
    CEPExtensionController::setCSXSPlugPlugSetupComplete(true);
    for (CEPExtensionController* controller : std::vector<CEPExtensionController*>(mCEPExtensionControllers))
        controller->registerCSXSEventListeners();
}

} // namespace Nimbrel::AIPluginCore
