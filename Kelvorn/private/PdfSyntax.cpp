/*
 * Writes PDF object syntax byte by byte from qpdf's parsed objects, and decodes PDF text strings
 * to UTF-8. appendObject recurses through arrays and dictionaries, writing names through `name`,
 * strings through `string` after the optional encrypter, and indirect objects as references.
 * decodeTextString chooses UTF-16BE, UTF-8 or PDFDocEncoding by the string's leading bytes.
 */
#include "Kelvorn/private/PdfSyntax.h"

#include "Kelvorn/OptionalContentUpdate.h"
#include "SystemCore/UTFSupport.h"

#include <qpdf/QUtil.hh>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace Nimbrel::Kelvorn::PdfSyntax {

namespace {

bool isRegularNameCharacter(unsigned char c)
{
    // Regular characters are printable ASCII other than the PDF delimiters, % and #; every other
    // byte is escaped.
    if (c < 0x21 || c > 0x7e) return false;
    switch (c) {
    case '(': case ')': case '<': case '>': case '[': case ']': case '{': case '}': case '/': case '%': case '#':
        return false;
    default:
        return true;
    }
}

void appendHexByte(std::string& out, unsigned char c)
{
    static char const kDigits[] = "0123456789ABCDEF";
    // High nibble first: byte 0x20 gives "20".
    out += kDigits[c >> 4];
    out += kDigits[c & 0x0f];
}

// A language or country code of a language escape: one UTF-16 unit whose two bytes are ASCII letters.
bool isLetterPair(wchar_t unit)
{
    auto const isLetter = [](unsigned c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    return isLetter(static_cast<unsigned>(unit) >> 8) && isLetter(static_cast<unsigned>(unit) & 0xff);
}

// UTF-16BE text without its byte-order mark, as UTF-8. A language escape (ESC, a language code, an optional
// country code, ESC) is no part of the text: it is left out, and the text on either side of it is decoded on its
// own. Each ill-formed unit, and a last byte without its partner, reads as U+FFFD. Nullopt when an ESC starts no
// such escape.
std::optional<std::string> decodeUTF16BE(std::string const& bytes)
{
    constexpr wchar_t kEscape = 0x1b;
    std::wstring units;
    // Pairs bytes big-endian into units; an odd last byte is left for the U+FFFD added at the end.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        units += static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) << 8 |
                                      static_cast<unsigned char>(bytes[i + 1]));
    }
    std::string text;
    std::size_t start = 0;
    for (std::size_t escape = units.find(kEscape); escape != std::wstring::npos; escape = units.find(kEscape, start)) {
        // ESC, code, ESC puts the closing ESC two units on; when that unit is no ESC, a country
        // code is assumed and it moves one further.
        std::size_t end = escape + 2; // the closing ESC after a language code alone
        if (end < units.size() && units[end] != kEscape) ++end;
        if (end >= units.size() || units[end] != kEscape || !isLetterPair(units[escape + 1]) ||
            (end == escape + 3 && !isLetterPair(units[escape + 2])))
            return std::nullopt;
        text += SystemCore::UTFSupport::UTF16ToUTF8Replacing(units.substr(start, escape - start));
        // Decoding resumes after the closing ESC, so text on either side of an escape is converted
        // separately.
        start = end + 1;
    }
    text += SystemCore::UTFSupport::UTF16ToUTF8Replacing(units.substr(start));
    if (bytes.size() % 2 != 0) text += "\xEF\xBF\xBD";
    return text;
}

} // namespace

bool isWritableName(std::string const& name)
{
    return name.find('\0') == std::string::npos;
}

std::string name(std::string const& value)
{
    // "A B" gives "/A#20B"; a NUL cannot be written even escaped, so it is refused.
    if (!isWritableName(value)) throw PdfUpdateError("a PDF name cannot hold a NUL character");
    std::string out = "/";
    for (unsigned char c : value) {
        if (isRegularNameCharacter(c)) {
            out += static_cast<char>(c);
        } else {
            out += '#';
            appendHexByte(out, c);
        }
    }
    return out;
}

std::string string(std::string const& bytes)
{
    std::size_t unprintable = 0;
    for (unsigned char c : bytes)
        if (c < 0x20 || c > 0x7e) ++unprintable;
    // Hex once more than a quarter of the bytes are unprintable: 8 bytes with 3 unprintable go
    // hex, with 2 they stay literal.
    if (unprintable * 4 > bytes.size()) {
        std::string out = "<";
        for (unsigned char c : bytes) appendHexByte(out, c);
        return out + ">";
    }
    std::string out = "(";
    for (unsigned char c : bytes) {
        switch (c) {
        case '(': out += "\\("; break;
        case ')': out += "\\)"; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20 || c > 0x7e) {
                char octal[5];
                // Other unprintable bytes go as three octal digits: byte 0x01 gives \001.
                std::snprintf(octal, sizeof octal, "\\%03o", static_cast<unsigned>(c));
                out += octal;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + ")";
}

void appendObject(std::string& out, QPDFObjectHandle object, StringEncrypter const& encrypt)
{
    // Checked before the type, so any indirect object, even a dictionary, stays a reference.
    if (object.isIndirect()) {
        out += std::to_string(object.getObjectID()) + " " + std::to_string(object.getGeneration()) + " R";
        return;
    }
    switch (object.getTypeCode()) {
    case ::ot_null:
        out += "null";
        return;
    case ::ot_boolean:
        out += object.getBoolValue() ? "true" : "false";
        return;
    case ::ot_integer:
        out += std::to_string(object.getIntValue());
        return;
    case ::ot_real:
        out += object.getRealValue();
        return;
    case ::ot_name:
        out += name(object.getName().substr(1));
        return;
    case ::ot_string:
        out += string(encrypt ? encrypt(object.getStringValue()) : object.getStringValue());
        return;
    case ::ot_array: {
        out += "[";
        bool first = true;
        for (auto& item : object.getArrayAsVector()) {
            if (!first) out += " ";
            first = false;
            appendObject(out, item, encrypt);
        }
        out += "]";
        return;
    }
    case ::ot_dictionary: {
        out += "<<";
        for (auto& [key, value] : object.getDictAsMap()) {
            // A null value counts as an absent key, so it is left out.
            if (value.isNull()) continue;
            out += " ";
            out += name(key.substr(1));
            out += " ";
            appendObject(out, value, encrypt);
        }
        out += " >>";
        return;
    }
    default:
        throw PdfUpdateError("an object of type " + std::string(object.getTypeName()) + " cannot be copied");
    }
}

std::string decodeTextString(std::string const& bytes, bool utf8Allowed)
{
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xfe &&
        static_cast<unsigned char>(bytes[1]) == 0xff) {
        // When the UTF-16BE text has no reading, its raw bytes come back, FE FF included.
        std::optional<std::string> const text = decodeUTF16BE(bytes.substr(2));
        return text ? *text : bytes;
    }
    if (utf8Allowed && bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xef &&
        static_cast<unsigned char>(bytes[1]) == 0xbb && static_cast<unsigned char>(bytes[2]) == 0xbf)
        return bytes.substr(3);
    // Anything without a recognised byte-order mark is read as PDFDocEncoding.
    return QUtil::pdf_doc_to_utf8(bytes);
}

bool allowsUTF8TextStrings(std::string const& headerVersion, std::string const& catalogVersion)
{
    // Whether the digits before the first "." make 2 or more (the catalog may only raise the header's version).
    auto const atLeastTwo = [](std::string const& version) {
        // Takes the leading digits and strips leading zeros: "1.7" gives "1" (false), "02.0" gives
        // "2" (true), "10.0" gives "10" (true), and an empty version gives false.
        std::string major = version.substr(0, version.find_first_not_of("0123456789"));
        major.erase(0, std::min(major.find_first_not_of('0'), major.size()));
        return major.size() > 1 || (major.size() == 1 && major[0] >= '2');
    };
    return atLeastTwo(headerVersion) || atLeastTwo(catalogVersion);
}

} // namespace Nimbrel::Kelvorn::PdfSyntax
