// The translation sources every new localization manager starts with, unless a program or test replaces the
// default-localizers hook: the XLIFF files of the stacked packages.
#pragma once

namespace Nimbrel::SystemCore {

class LocalizationManager;

void registerDefaultLocalizers(LocalizationManager& manager);

} // namespace Nimbrel::SystemCore
