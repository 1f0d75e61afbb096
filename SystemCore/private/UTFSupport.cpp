#include "SystemCore/UTFSupport.h"

#include "SystemCore/ConvertUTF.h"
#include "SystemCore/Exceptions.h"
#include "SystemCore/private/UnicodeNormalization.h"

#include <algorithm>
#include <cstdint>

namespace Nimbrel::SystemCore::UTFSupport {

using namespace ConvertUTF;

namespace {

constexpr std::size_t kUnitBufferSize = 1024;   // UTF-16 units or code points per call
constexpr std::size_t kByteBufferSize = 3072;   // UTF-8 bytes per call
constexpr std::size_t kInputPieceSize = 1024;   // wide characters taken per call

UTF8 const* bytesOf(std::string const& text) { return reinterpret_cast<UTF8 const*>(text.data()); }

// Converts UTF-8 into wide characters through a fixed buffer of `Unit`s, resuming while the buffer fills.
template <typename Unit, typename Convert>
std::wstring fromUTF8(std::string const& text, Convert convert)
{
    std::wstring result;
    UTF8 const* source = bytesOf(text);
    UTF8 const* const sourceEnd = source + text.size();
    Unit buffer[kUnitBufferSize];
    for (;;) {
        Unit* target = buffer;
        ConversionResult const status = convert(source, sourceEnd, target, buffer + kUnitBufferSize,
                                                kStrictConversion);
        for (Unit const* unit = buffer; unit != target; ++unit) result.push_back(static_cast<wchar_t>(*unit));
        if (status == kConversionOK) return result;
        if (status != kTargetExhausted) throw Exceptions::IllegalData();
    }
}

char const kReplacementCharacterUTF8[] = "\xEF\xBF\xBD"; // U+FFFD

// Converts one piece of wide input (already in `Unit`s) to UTF-8 through a fixed buffer. Leniently, a piece
// that ends inside a character (a high surrogate as its last unit) ends with U+FFFD for it.
template <typename Unit, typename Convert>
void appendAsUTF8(Unit const* source, Unit const* sourceEnd, Convert convert, std::string& result,
                  ConversionFlags flags = kStrictConversion)
{
    UTF8 buffer[kByteBufferSize];
    for (;;) {
        UTF8* target = buffer;
        ConversionResult const status = convert(source, sourceEnd, target, buffer + kByteBufferSize, flags);
        result.append(reinterpret_cast<char const*>(buffer), static_cast<std::size_t>(target - buffer));
        if (status == kConversionOK) return;
        if (status == kSourceExhausted && flags == kLenientConversion) {
            result += kReplacementCharacterUTF8;
            return;
        }
        if (status != kTargetExhausted) throw Exceptions::IllegalData();
    }
}

// UTF16ToUTF8 and UTF16ToUTF8Replacing: strictly, an ill-formed unit throws; leniently, it becomes U+FFFD.
std::string convertUTF16ToUTF8(std::wstring const& text, ConversionFlags flags)
{
    std::string result;
    UTF16 piece[kInputPieceSize];
    std::size_t position = 0;
    while (position < text.size()) {
        std::size_t count = std::min(kInputPieceSize, text.size() - position);
        for (std::size_t i = 0; i < count; ++i) {
            wchar_t const unit = text[position + i];
            // A wide character that does not fit one UTF-16 unit is a character that was not written as a
            // surrogate pair; cutting it to 16 bits would silently make it another character.
            if (unit < 0 || unit > 0xFFFF) {
                if (flags == kStrictConversion) throw Exceptions::IllegalData();
                piece[i] = 0xFFFD;
            } else {
                piece[i] = static_cast<UTF16>(unit);
            }
        }
        // Never split a surrogate pair between two pieces.
        if (position + count < text.size() && piece[count - 1] >= 0xD800 && piece[count - 1] <= 0xDBFF) --count;
        appendAsUTF8(piece, piece + count, ConvertUTF16toUTF8, result, flags);
        position += count;
    }
    return result;
}

bool isASCII(std::string const& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool isASCII(std::wstring const& text)
{
    return std::all_of(text.begin(), text.end(), [](wchar_t c) { return c >= 0 && c < 0x80; });
}

std::string normalized(std::string const& text, UnicodeNormalization::Form form)
{
    if (isASCII(text) || !isValidUTF8(text)) return text;
    std::string result;
    if (!UnicodeNormalization::normalize(text, form, result)) return text;
    return result;
}

std::wstring normalized(std::wstring const& text, UnicodeNormalization::Form form)
{
    if (isASCII(text)) return text;
    return UTF8ToWide(normalized(wideToUTF8(text), form));
}

// Walks `text` once: calls legal(start, length) for each legal character and illegal(cutOffByTheEnd) for each
// ill-formed sequence, taken by its maximal ill-formed part; the last one may be a sequence that the end of the
// text cuts off, which is taken whole. Every byte read lies before the end of the text.
template <typename Legal, typename Illegal>
void forEachUTF8Part(std::string const& text, Legal legal, Illegal illegal)
{
    UTF8 const* position = bytesOf(text);
    UTF8 const* const end = position + text.size();
    while (position < end) {
        if (isLegalUTF8Sequence(position, end)) {
            auto const length = ConvertUTF::getUTF8CharacterSequenceLength(position);
            legal(reinterpret_cast<char const*>(position), static_cast<std::size_t>(length));
            position += length;
            continue;
        }
        // Let the lenient conversion find the maximal ill-formed part: with room for one character it steps
        // over exactly that part, and it does not move at the start of a legal sequence that the end of the
        // text cuts off.
        UTF8 const* skip = position;
        UTF32 ignored = 0;
        UTF32* target = &ignored;
        ConvertUTF8toUTF32(skip, end, target, target + 1, kLenientConversion);
        bool const cutOff = skip == position;
        illegal(cutOff);
        if (cutOff) break;
        position = skip;
    }
}

} // namespace

std::wstring UTF8ToUTF16(std::string const& text) { return fromUTF8<UTF16>(text, ConvertUTF8toUTF16); }

std::wstring UTF8ToUTF32(std::string const& text) { return fromUTF8<UTF32>(text, ConvertUTF8toUTF32); }

std::string UTF16ToUTF8(std::wstring const& text) { return convertUTF16ToUTF8(text, kStrictConversion); }

std::string UTF16ToUTF8Replacing(std::wstring const& text) { return convertUTF16ToUTF8(text, kLenientConversion); }

std::string UTF32ToUTF8(std::wstring const& text)
{
    std::string result;
    UTF32 piece[kInputPieceSize];
    std::size_t position = 0;
    while (position < text.size()) {
        std::size_t const count = std::min(kInputPieceSize, text.size() - position);
        for (std::size_t i = 0; i < count; ++i) piece[i] = static_cast<UTF32>(text[position + i]);
        appendAsUTF8(piece, piece + count, ConvertUTF32toUTF8, result);
        position += count;
    }
    return result;
}

std::wstring UTF8ToWide(std::string const& text) { return UTF8ToUTF32(text); }

std::string wideToUTF8(std::wstring const& text) { return UTF32ToUTF8(text); }

bool isValidUTF8(std::string const& text)
{
    UTF8 const* position = bytesOf(text);
    UTF8 const* const end = position + text.size();
    while (position < end) {
        if (*position < 0x80) {
            ++position;
            continue;
        }
        if (!isLegalUTF8Sequence(position, end)) return false;
        position += ConvertUTF::getUTF8CharacterSequenceLength(position);
    }
    return true;
}

std::size_t getUTF8CharacterSequenceLength(char const* text)
{
    return static_cast<std::size_t>(ConvertUTF::getUTF8CharacterSequenceLength(reinterpret_cast<UTF8 const*>(text)));
}

std::size_t getUTF8CharacterSequenceLength(std::string const& text)
{
    return getUTF8CharacterSequenceLength(text.c_str());
}

std::string replaceIllegalUTF8Characters(std::string const& text, std::string const& replacement)
{
    std::string result;
    result.reserve(text.size());
    bool inIllegalRun = false;
    forEachUTF8Part(
        text,
        [&](char const* character, std::size_t length) {
            if (inIllegalRun) {
                result += replacement;
                inIllegalRun = false;
            }
            result.append(character, length);
        },
        [&](bool cutOffByTheEnd) { inIllegalRun = inIllegalRun || !cutOffByTheEnd; });
    if (inIllegalRun) result += replacement;
    return result;
}

std::string replaceEachIllegalUTF8Sequence(std::string const& text, std::string const& replacement)
{
    std::string result;
    result.reserve(text.size());
    forEachUTF8Part(
        text, [&](char const* character, std::size_t length) { result.append(character, length); },
        [&](bool) { result += replacement; });
    return result;
}

std::string escapeControlCharacters(std::string const& text)
{
    static char const hex[] = "0123456789ABCDEF";
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char const byte = static_cast<unsigned char>(text[i]);
        if (byte == '\n') {
            result += "\\n";
        } else if (byte == '\r') {
            result += "\\r";
        } else if ((byte < 0x20 && byte != '\t') || byte == 0x7F) {
            result += "\\x";
            result += hex[byte >> 4];
            result += hex[byte & 0xF];
        } else if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            unsigned char const low = static_cast<unsigned char>(text[++i]);
            result += "\\u00";
            result += hex[low >> 4];
            result += hex[low & 0xF];
        } else {
            result += static_cast<char>(byte);
        }
    }
    return result;
}

std::string truncate(std::string const& text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes) return text;
    UTF8 const* const start = bytesOf(text);
    for (std::size_t p = maxBytes; p-- > 0;) {
        if (isLegalUTF8Sequence(start + p, start + maxBytes))
            return text.substr(0, p + static_cast<std::size_t>(ConvertUTF::getUTF8CharacterSequenceLength(start + p)));
    }
    return {};
}

std::string makePreComposed(std::string const& text)
{
    return normalized(text, UnicodeNormalization::Form::kComposed);
}

std::wstring makePreComposed(std::wstring const& text)
{
    return normalized(text, UnicodeNormalization::Form::kComposed);
}

std::string makeDecomposed(std::string const& text)
{
    return normalized(text, UnicodeNormalization::Form::kDecomposed);
}

std::wstring makeDecomposed(std::wstring const& text)
{
    return normalized(text, UnicodeNormalization::Form::kDecomposed);
}

} // namespace Nimbrel::SystemCore::UTFSupport
