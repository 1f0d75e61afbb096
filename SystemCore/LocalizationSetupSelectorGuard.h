// Registers a language selector with the localization manager for the life of a scope. The selector is global
// (seen by every thread) and owned by the manager; the guard keeps only its identifier.
#pragma once

#include "SystemCore/LocalizationSetupSelector.h"

#include <memory>

namespace Nimbrel::SystemCore {

class LocalizationSetupSelectorGuard {
public:
    // Registers `selector` with LocalizationManager::getInstance().addLocalizationSetupSelector.
    explicit LocalizationSetupSelectorGuard(std::unique_ptr<LocalizationSetupSelector> selector);
    // Removes the selector again (from the instance current then); lets no exception out.
    ~LocalizationSetupSelectorGuard();
    LocalizationSetupSelectorGuard(LocalizationSetupSelectorGuard const&) = delete;
    LocalizationSetupSelectorGuard& operator=(LocalizationSetupSelectorGuard const&) = delete;

    unsigned int getIdentifier() const { return mIdentifier; }

private:
    unsigned int mIdentifier;
};

} // namespace Nimbrel::SystemCore
