/*
 * Keeps a selector registered with the LocalizationManager instance while the guard lives,
 * removing it by the identifier that adding it returned.
 */
#include "SystemCore/LocalizationSetupSelectorGuard.h"

#include "SystemCore/LocalizationManager.h"

namespace Nimbrel::SystemCore {

LocalizationSetupSelectorGuard::LocalizationSetupSelectorGuard(std::unique_ptr<LocalizationSetupSelector> selector)
    : mIdentifier(LocalizationManager::getInstance().addLocalizationSetupSelector(std::move(selector)))
{
}

LocalizationSetupSelectorGuard::~LocalizationSetupSelectorGuard()
{
    // Any exception is swallowed so that the destructor never throws.
    try {
        LocalizationManager::getInstance().removeLocalizationSetupSelector(mIdentifier);
    } catch (...) {
    }
}

} // namespace Nimbrel::SystemCore
