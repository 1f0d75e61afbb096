/*
 * Builds the "document" extender group, holding one function, Document_getColorants, made with the
 * plug-in.
 */
#include "AIPluginCore/Extenders/Document.h"

#include "AIPluginCore/private/Extenders/Functions/Document_getColorants.h"

#include <memory>

namespace Nimbrel::AIPluginCore::Extenders {

Document::Document(Plugin& plugin) : ExtenderCore::Group("document"), mPlugin(plugin)
{
    addFunction(std::make_unique<Functions::Document_getColorants>(plugin));
}

Document::~Document() = default;

} // namespace Nimbrel::AIPluginCore::Extenders
