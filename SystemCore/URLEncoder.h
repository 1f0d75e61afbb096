// Percent-encoding (RFC 3986) of UTF-8 text, byte by byte: letters, digits and "-", ".", "_", "~" are kept,
// every other byte becomes "%" and two hex digits (a blank becomes "%20", never "+").
// A small value object; process() is a pure function of its input and never fails.
#pragma once

#include <string>

namespace Nimbrel::SystemCore::Encodings {

class URLEncoder {
public:
    // upperCaseHex: escapes use "A"-"F" rather than "a"-"f". keepSlashes: "/" is copied rather than escaped.
    URLEncoder(bool upperCaseHex, bool keepSlashes);

    // The encoded text; the empty text gives the empty text.
    std::string process(std::string const& text) const;

private:
    bool mUpperCaseHex;
    bool mKeepSlashes;
};

} // namespace Nimbrel::SystemCore::Encodings
