// The description of an alert, action or selector: its type identifier translated in the framework's context.
// A key without translation gives "NOT LOCALIZED: " and the key; nothing here fails on a missing text.
#pragma once

#include <string>

namespace Nimbrel::Trevalis {

// The translation of `type`, without arguments.
std::string describe(std::string const& type);
// The translation of `type` with `layerName` in place of "%0".
std::string describe(std::string const& type, std::string const& layerName);

} // namespace Nimbrel::Trevalis
