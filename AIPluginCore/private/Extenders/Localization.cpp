/*
 * Builds the "localization" group from the single-key and many-key translation functions, neither
 * of which needs any plug-in state.
 */
#include "AIPluginCore/Extenders/Localization.h"

#include "AIPluginCore/private/Extenders/Functions/Localization_localize.h"
#include "AIPluginCore/private/Extenders/Functions/Localization_localizeMany.h"

#include <memory>

namespace Nimbrel::AIPluginCore::Extenders {

Localization::Localization() : ExtenderCore::Group("localization")
{
    addFunction(std::make_unique<Functions::Localization_localize>());
    addFunction(std::make_unique<Functions::Localization_localizeMany>());
}

Localization::~Localization() = default;

} // namespace Nimbrel::AIPluginCore::Extenders
