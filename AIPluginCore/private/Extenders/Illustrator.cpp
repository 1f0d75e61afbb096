/*
 * Builds the "illustrator" function group from three functions. The status-message function keeps
 * a reference to the plug-in, so the plug-in must outlive this group; the JavaScript-wrapper
 * function is given the plug-in's name.
 */
#include "AIPluginCore/Extenders/Illustrator.h"

#include "AIPluginCore/Plugin.h"
#include "AIPluginCore/private/Extenders/Functions/Illustrator_getHostInfo.h"
#include "AIPluginCore/private/Extenders/Functions/Illustrator_getJavaScriptWrapper.h"
#include "AIPluginCore/private/Extenders/Functions/Illustrator_showStatusMessages.h"

#include <memory>

namespace Nimbrel::AIPluginCore::Extenders {

Illustrator::Illustrator(Plugin& plugin) : ExtenderCore::Group("illustrator"), mPlugin(plugin)
{
    addFunction(std::make_unique<Functions::Illustrator_getHostInfo>());
    addFunction(std::make_unique<Functions::Illustrator_getJavaScriptWrapper>(plugin.getName()));
    addFunction(std::make_unique<Functions::Illustrator_showStatusMessages>(plugin));
}

Illustrator::~Illustrator() = default;

} // namespace Nimbrel::AIPluginCore::Extenders
