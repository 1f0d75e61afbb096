// The one place where Unicode normalization reaches the platform's Unicode library (ICU here).
// Internal to SystemCore: callers use UTFSupport::makePreComposed and makeDecomposed.
#pragma once

#include <string>

namespace Nimbrel::SystemCore::UnicodeNormalization {

enum class Form {
    kComposed,   // normalization form C
    kDecomposed  // normalization form D
};

// Writes `text` in `form` to `result`. `text` must be valid UTF-8. Answers false, leaving `result`
// untouched, when the library fails.
bool normalize(std::string const& text, Form form, std::string& result);

} // namespace Nimbrel::SystemCore::UnicodeNormalization
