// A source of the language list (and possibly the context) that the localization manager uses whenever a caller
// leaves them undefined. Selectors registered with the manager are owned by it.
// getSetup() may be called from several threads at once under the manager's registry lock held shared; it must
// not call back into the manager.
#pragma once

#include "SystemCore/LocalizationSetup.h"

namespace Nimbrel::SystemCore {

class LocalizationSetupSelector {
public:
    virtual ~LocalizationSetupSelector() = default;

    // The selector's current setup.
    virtual LocalizationSetup getSetup() = 0;

    // The user's preferred languages read anew from the environment, as a setup with a language list (never
    // empty) and no context.
    static LocalizationSetup getDefaultOSSetup();

protected:
    LocalizationSetupSelector() = default;
    LocalizationSetupSelector(LocalizationSetupSelector const&) = delete;
    LocalizationSetupSelector& operator=(LocalizationSetupSelector const&) = delete;
};

} // namespace Nimbrel::SystemCore
