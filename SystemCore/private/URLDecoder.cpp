/*
 * Turns percent-escapes in a URL text back into bytes. The whole result is refused with
 * IllegalData when an escape is malformed or the bytes are not UTF-8.
 */
#include "SystemCore/URLDecoder.h"

#include "SystemCore/Exceptions.h"
#include "SystemCore/UTFSupport.h"

namespace Nimbrel::SystemCore::Encodings {

namespace {

// The value of a hex digit in either case, or -1.
int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

std::string URLDecoder::process(std::string const& text) const
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            result.push_back(text[i]);
            continue;
        }
        // A doubled percent sign stands for one literal percent sign.
        if (i + 1 < text.size() && text[i + 1] == '%') {
            result.push_back('%');
            i += 1;
            continue;
        }
        // An escape needs two more characters, so a text ending in %4 throws.
        if (i + 2 >= text.size()) throw Exceptions::IllegalData();
        int const high = hexValue(text[i + 1]);
        int const low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) throw Exceptions::IllegalData();
        // For %2F, the digits 2 and 15 give 47, a slash.
        result.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    UTFSupport::UTF8ToWide(result); // throws IllegalData when the bytes are not UTF-8
    return result;
}

} // namespace Nimbrel::SystemCore::Encodings
