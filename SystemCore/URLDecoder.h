// Removes percent-encoding (RFC 3986) from text: "%" and two hex digits (either case) give that byte,
// "%%" gives "%", every other byte (also "+") is copied. The decoded bytes must be valid UTF-8.
// The decoder does not judge what the bytes mean: a "/" or NUL decoded inside a name is left to the caller.
#pragma once

#include <string>

namespace Nimbrel::SystemCore::Encodings {

class URLDecoder {
public:
    URLDecoder() = default;

    // The decoded text; the empty text gives the empty text. A "%" at the end, a "%" followed by only one
    // byte, or a "%" not followed by two hex digits throws Exceptions::IllegalData, and so does a result
    // that is not valid UTF-8.
    std::string process(std::string const& text) const;
};

} // namespace Nimbrel::SystemCore::Encodings
