/*
 * Both overloads ask the shared localization manager to translate the type key in the framework's
 * context. The second passes the layer name as the only argument.
 */
#include "Trevalis/private/Description.h"

#include "SystemCore/LocalizationManager.h"
#include "SystemCore/LocalizationSetup.h"
#include "Trevalis/Localization.h"

namespace Nimbrel::Trevalis {

std::string describe(std::string const& type)
{
    return SystemCore::LocalizationManager::getInstance().localize(
        type, SystemCore::LocalizationSetup(std::string(kLocalizationContext)));
}

std::string describe(std::string const& type, std::string const& layerName)
{
    return SystemCore::LocalizationManager::getInstance().localize(
        type, {layerName}, SystemCore::LocalizationSetup(std::string(kLocalizationContext)));
}

} // namespace Nimbrel::Trevalis
