/*
 * Implements the numbered-placeholder scan by copying text up to each "%". It then either splices
 * in the replacement or copies the "%" with its digits unchanged.
 */
#include "SystemCore/private/Placeholders.h"

namespace Nimbrel::SystemCore::Placeholders {

std::string replace(std::string const& text, std::size_t count,
                    std::function<std::string(std::size_t index)> const& replacement)
{
    std::string result;
    result.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t const percent = text.find('%', pos);
        if (percent == std::string::npos) break;
        result.append(text, pos, percent - pos);
        std::size_t end = percent + 1;
        bool valid = false;
        std::size_t index = 0;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
            // Once the number reaches `count` it can never name a part; stop accumulating (no overflow).
            if (index < count) index = index * 10 + static_cast<std::size_t>(text[end] - '0');
            valid = true;
            ++end;
        }
        // For example, with count 3, "%2" calls replacement(2), while "%7", a lone "%" and "%x"
        // are copied as written.
        if (valid && index < count) {
            result += replacement(index);
        } else {
            result.append(text, percent, end - percent);
        }
        pos = end;
    }
    // Appends the tail after the last "%" once find has returned npos.
    if (pos < text.size()) result.append(text, pos, std::string::npos);
    return result;
}

} // namespace Nimbrel::SystemCore::Placeholders
