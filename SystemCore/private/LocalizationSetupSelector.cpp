/*
 * Answers the operating system's default localization setup by asking a fresh POSIX selector.
 */
#include "SystemCore/LocalizationSetupSelector.h"

#include "SystemCore/private/Posix/LocalizationSetupSelector.h"

namespace Nimbrel::SystemCore {

LocalizationSetup LocalizationSetupSelector::getDefaultOSSetup() { return Posix::LocalizationSetupSelector().getSetup(); }

} // namespace Nimbrel::SystemCore
