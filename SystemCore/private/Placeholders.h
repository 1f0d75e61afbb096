// The numbered-placeholder scan shared by the localization manager and composed texts.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace Nimbrel::SystemCore::Placeholders {

// Replaces every "%" followed by a run of ASCII digits whose value N is below `count` (the whole run is read,
// leading zeros allowed) by replacement(N). Other "%" and their digits stay as they are; the scan continues
// after the inserted text, so inserted text is never scanned again.
std::string replace(std::string const& text, std::size_t count,
                    std::function<std::string(std::size_t index)> const& replacement);

} // namespace Nimbrel::SystemCore::Placeholders
