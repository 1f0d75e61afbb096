/*
 * Percent-encodes a text byte by byte, keeping ASCII letters, digits and - . _ ~ as they are, and
 * slashes too when keepSlashes is set.
 */
#include "SystemCore/URLEncoder.h"

namespace Nimbrel::SystemCore::Encodings {

namespace {

bool isUnreserved(unsigned char byte)
{
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
           byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

} // namespace

URLEncoder::URLEncoder(bool upperCaseHex, bool keepSlashes) : mUpperCaseHex(upperCaseHex), mKeepSlashes(keepSlashes)
{
}

std::string URLEncoder::process(std::string const& text) const
{
    char const* const digits = mUpperCaseHex ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string result;
    result.reserve(text.size());
    for (char const c : text) {
        // Read as unsigned, a byte above 127 indexes the digit table correctly: 0xC3 becomes %C3,
        // or %c3 with lowercase digits.
        auto const byte = static_cast<unsigned char>(c);
        if ((mKeepSlashes && byte == '/') || isUnreserved(byte)) {
            result.push_back(c);
        } else {
            result.push_back('%');
            result.push_back(digits[byte >> 4]);
            result.push_back(digits[byte & 0x0F]);
        }
    }
    return result;
}

} // namespace Nimbrel::SystemCore::Encodings
