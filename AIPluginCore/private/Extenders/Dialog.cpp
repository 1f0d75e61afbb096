/*
 * Builds the "dialog" extender group and registers its three functions, changeModel, doAction and
 * getModel. Each is made with the plug-in.
 */
#include "AIPluginCore/Extenders/Dialog.h"

#include "AIPluginCore/private/Extenders/Functions/Dialog_changeModel.h"
#include "AIPluginCore/private/Extenders/Functions/Dialog_doAction.h"
#include "AIPluginCore/private/Extenders/Functions/Dialog_getModel.h"

#include <memory>

namespace Nimbrel::AIPluginCore::Extenders {

Dialog::Dialog(Plugin& plugin) : ExtenderCore::Group("dialog"), mPlugin(plugin)
{
    addFunction(std::make_unique<Functions::Dialog_changeModel>(plugin));
    addFunction(std::make_unique<Functions::Dialog_doAction>(plugin));
    addFunction(std::make_unique<Functions::Dialog_getModel>(plugin));
}

Dialog::~Dialog() = default;

} // namespace Nimbrel::AIPluginCore::Extenders
