// The context in which the rules framework's texts are translated: the descriptions of rules, alerts, actions
// and selectors (their type identifiers are the keys) and the failure messages of the trevalis panel functions.
// The framework does not log.
#pragma once

namespace Nimbrel::Trevalis {

inline constexpr char kLocalizationContext[] = "com.nimbrel.trevalis";

} // namespace Nimbrel::Trevalis
