#include "Kelvorn/private/PdfSyntax.h"

#include "Kelvorn/OptionalContentUpdate.h"

#include <qpdf/QUtil.hh>

#include <algorithm>
#include <cstdio>

namespace Nimbrel::Kelvorn::PdfSyntax {

namespace {

bool isRegularNameCharacter(unsigned char c)
{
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
    out += kDigits[c >> 4];
    out += kDigits[c & 0x0f];
}

} // namespace

bool isWritableName(std::string const& name)
{
    return name.find('\0') == std::string::npos;
}

std::string name(std::string const& value)
{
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
        static_cast<unsigned char>(bytes[1]) == 0xff)
        return QUtil::utf16_to_utf8(bytes);
    if (utf8Allowed && bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xef &&
        static_cast<unsigned char>(bytes[1]) == 0xbb && static_cast<unsigned char>(bytes[2]) == 0xbf)
        return bytes.substr(3);
    return QUtil::pdf_doc_to_utf8(bytes);
}

bool allowsUTF8TextStrings(std::string const& headerVersion, std::string const& catalogVersion)
{
    // Whether the digits before the first "." make 2 or more (the catalog may only raise the header's version).
    auto const atLeastTwo = [](std::string const& version) {
        std::string major = version.substr(0, version.find_first_not_of("0123456789"));
        major.erase(0, std::min(major.find_first_not_of('0'), major.size()));
        return major.size() > 1 || (major.size() == 1 && major[0] >= '2');
    };
    return atLeastTwo(headerVersion) || atLeastTwo(catalogVersion);
}

} // namespace Nimbrel::Kelvorn::PdfSyntax
