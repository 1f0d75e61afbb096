/*
 * Looks up processing-step texts through the process-wide localization manager, building a fresh
 * setup for kProcessingStepsLocalizationContext on every call. lookUp uses the overload that
 * reports a quality and only writes `text` when that quality is not kNotFound, so a failed lookup
 * leaves `text` untouched; translate returns whatever text the manager answers.
 */
#include "ArtMetadata/private/ProcessingSteps/Translation.h"

#include "ArtMetadata/Logging.h"
#include "SystemCore/LocalizationManager.h"
#include "SystemCore/Localizer.h"

#include <utility>

namespace Nimbrel::ArtMetadata::ProcessingSteps::Translation {

bool lookUp(std::string const& key, std::string& text)
{
    auto& manager = SystemCore::LocalizationManager::getInstance();
    SystemCore::LocalizationSetup const setup = manager.makeLocalizationSetup(kProcessingStepsLocalizationContext);
    // Starts at kNotFound, so if the manager leaves the quality unset the key counts as unknown.
    unsigned int quality = SystemCore::Localizer::kNotFound;
    bool cacheable = false;
    std::string found = manager.localize(key, setup, quality, cacheable);
    if (quality == SystemCore::Localizer::kNotFound) return false;
    text = std::move(found);
    return true;
}

std::string translate(std::string const& key)
{
    auto& manager = SystemCore::LocalizationManager::getInstance();
    return manager.localize(key, manager.makeLocalizationSetup(kProcessingStepsLocalizationContext));
}

} // namespace Nimbrel::ArtMetadata::ProcessingSteps::Translation
