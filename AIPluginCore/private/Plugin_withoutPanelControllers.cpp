// The plug-in's side of its panel controllers while the module has no panel controller class: no controller
// can be registered, so there are no listeners to register or remove.
#include "AIPluginCore/Plugin.h"

namespace Nimbrel::AIPluginCore {

void Plugin::removePanelControllerListeners() {}

void Plugin::registerPanelControllerListeners() {}

} // namespace Nimbrel::AIPluginCore
