// The program's built-in English texts: the console prefixes and the program's own messages, registered with
// the localization manager at start so that every key reads as intended whatever the user's language,
// unless a translation file of the program's resources knows the key better.
#pragma once

namespace Nimbrel::Kelvorn::LocalizationSetup {

// Registers the built-in tables. Called once at start; calling it again adds nothing new.
void registerBuiltInTexts();

} // namespace Nimbrel::Kelvorn::LocalizationSetup
