/*
 * Converts text between UTF-8, UTF-16 and UTF-32 buffers: each public function runs the shared
 * convert loop with a decoder for the source form and an encoder for the target form, one
 * character at a time. In strict mode an ill-formed character stops the loop with kSourceIllegal;
 * otherwise it becomes U+FFFD. A character cut off by the end of the source, or a full target,
 * stops it too, and the caller's pointers are left at the first unconverted unit and after the
 * last unit written, so the conversion can resume.
 */
#include "SystemCore/ConvertUTF.h"

#include <cstddef>

namespace Nimbrel::SystemCore::ConvertUTF {

namespace {

constexpr UTF32 kReplacementCharacter = 0xFFFD;
constexpr UTF32 kMaxLegalUTF32 = 0x10FFFF;
constexpr UTF32 kHighSurrogateStart = 0xD800;
constexpr UTF32 kHighSurrogateEnd = 0xDBFF;
constexpr UTF32 kLowSurrogateStart = 0xDC00;
constexpr UTF32 kLowSurrogateEnd = 0xDFFF;

bool isSurrogate(UTF32 ch) { return ch >= kHighSurrogateStart && ch <= kLowSurrogateEnd; }

// How one UTF-8 sequence starts: the length its first byte needs and how many of the available bytes fit the
// pattern of a legal sequence (the well-formed byte ranges of the Unicode standard, which exclude overlong
// forms, surrogates and values above U+10FFFF). The sequence is legal when all `length` bytes fit.
struct UTF8Scan {
    // The length the lead byte calls for; stays 1 for a byte that cannot start a sequence.
    int length = 1;
    // 0 when the lead byte is illegal; otherwise the lead plus the continuation bytes in range,
    // counted only up to the end of the source.
    int fitting = 0;
};

UTF8Scan scanUTF8(UTF8 const* source, UTF8 const* sourceEnd)
{
    UTF8Scan scan;
    UTF8 const lead = *source;
    UTF8 secondLow = 0x80;
    UTF8 secondHigh = 0xBF;
    if (lead < 0x80) {
        scan.fitting = 1;
        return scan;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        scan.length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        scan.length = 3;
        // E0 needs A0..BF to exclude overlong forms (E0 80 80 fits 1 of 3); ED needs 80..9F to
        // exclude the surrogates.
        if (lead == 0xE0) secondLow = 0xA0;
        if (lead == 0xED) secondHigh = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        scan.length = 4;
        // F0 needs 90..BF to exclude overlong forms; F4 needs 80..8F so that nothing above
        // U+10FFFF is encoded.
        if (lead == 0xF0) secondLow = 0x90;
        if (lead == 0xF4) secondHigh = 0x8F;
    } else {
        return scan; // a continuation byte, C0, C1 or F5 to FF: nothing fits
    }
    scan.fitting = 1;
    std::ptrdiff_t const available = sourceEnd - source;
    while (scan.fitting < scan.length && scan.fitting < available) {
        UTF8 const byte = source[scan.fitting];
        UTF8 const low = scan.fitting == 1 ? secondLow : 0x80;
        UTF8 const high = scan.fitting == 1 ? secondHigh : 0xBF;
        if (byte < low || byte > high) break;
        ++scan.fitting;
    }
    return scan;
}

// One decoded character: the code point and the number of source units it took, or the reason it failed.
struct Decoded {
    ConversionResult result = kConversionOK;
    UTF32 ch = 0;
    std::ptrdiff_t consumed = 0;
};

Decoded decodeUTF8(UTF8 const* source, UTF8 const* sourceEnd, ConversionFlags flags)
{
    UTF8Scan const scan = scanUTF8(source, sourceEnd);
    if (scan.fitting == scan.length) {
        // The lead keeps its low 7 - length bits and each continuation adds 6: C3 A9 gives (0x03
        // << 6) | 0x29 = U+00E9.
        UTF32 ch = scan.length == 1 ? source[0] : source[0] & (0x7F >> scan.length);
        for (int i = 1; i < scan.length; ++i) ch = (ch << 6) | (source[i] & 0x3F);
        return {kConversionOK, ch, scan.length};
    }
    // Every available byte fits but more are needed: reported as exhausted and consuming nothing,
    // in lenient mode too.
    if (scan.fitting > 0 && scan.fitting == sourceEnd - source) return {kSourceExhausted, 0, 0};
    if (flags == kStrictConversion) return {kSourceIllegal, 0, 0};
    // One U+FFFD for the maximal ill-formed part: E2 82 41 consumes E2 82 and leaves 41 to decode
    // as "A"; a byte that fits nothing consumes 1.
    return {kConversionOK, kReplacementCharacter, scan.fitting > 0 ? scan.fitting : 1};
}

Decoded decodeUTF16(UTF16 const* source, UTF16 const* sourceEnd, ConversionFlags flags)
{
    UTF32 const ch = *source;
    if (ch >= kHighSurrogateStart && ch <= kHighSurrogateEnd) {
        // A high surrogate as the last unit may still be completed by more input.
        if (sourceEnd - source < 2) return {kSourceExhausted, 0, 0};
        UTF32 const low = source[1];
        // D83D DE00 gives (0x3D << 10) + 0x200 + 0x10000 = U+1F600.
        if (low >= kLowSurrogateStart && low <= kLowSurrogateEnd)
            return {kConversionOK, ((ch - kHighSurrogateStart) << 10) + (low - kLowSurrogateStart) + 0x10000, 2};
    } else if (!(ch >= kLowSurrogateStart && ch <= kLowSurrogateEnd)) {
        return {kConversionOK, ch, 1};
    }
    // An unpaired high or a lone low surrogate; the lenient path consumes one unit, so the unit
    // after an unpaired high surrogate is decoded on its own.
    if (flags == kStrictConversion) return {kSourceIllegal, 0, 0};
    return {kConversionOK, kReplacementCharacter, 1};
}

// Each UTF-32 unit is a whole character, so the source end is not consulted.
Decoded decodeUTF32(UTF32 const* source, UTF32 const*, ConversionFlags flags)
{
    UTF32 const ch = *source;
    if (!isSurrogate(ch) && ch <= kMaxLegalUTF32) return {kConversionOK, ch, 1};
    if (flags == kStrictConversion) return {kSourceIllegal, 0, 0};
    return {kConversionOK, kReplacementCharacter, 1};
}

// The encoders write one legal code point and answer false, writing nothing, when it does not fit.
bool encodeUTF8(UTF32 ch, UTF8*& target, UTF8* targetEnd)
{
    // Decoders pass on only scalar values or U+FFFD, so four bytes always suffice.
    int const length = ch < 0x80 ? 1 : ch < 0x800 ? 2 : ch < 0x10000 ? 3 : 4;
    if (targetEnd - target < length) return false;
    static constexpr UTF8 kLeadMarks[] = {0x00, 0x00, 0xC0, 0xE0, 0xF0};
    // Continuation bytes are filled from the end, six bits each, and the lead mark takes the rest:
    // U+00E9 writes A9, then C3.
    for (int i = length - 1; i > 0; --i) {
        target[i] = static_cast<UTF8>(0x80 | (ch & 0x3F));
        ch >>= 6;
    }
    target[0] = static_cast<UTF8>(kLeadMarks[length] | ch);
    target += length;
    return true;
}

bool encodeUTF16(UTF32 ch, UTF16*& target, UTF16* targetEnd)
{
    if (ch < 0x10000) {
        if (target >= targetEnd) return false;
        *target++ = static_cast<UTF16>(ch);
        return true;
    }
    if (targetEnd - target < 2) return false;
    // U+1F600 - 0x10000 = 0xF600; its top ten bits 0x3D give D83D and its low ten bits 0x200 give
    // DE00.
    ch -= 0x10000;
    *target++ = static_cast<UTF16>(kHighSurrogateStart + (ch >> 10));
    *target++ = static_cast<UTF16>(kLowSurrogateStart + (ch & 0x3FF));
    return true;
}

bool encodeUTF32(UTF32 ch, UTF32*& target, UTF32* targetEnd)
{
    if (target >= targetEnd) return false;
    *target++ = ch;
    return true;
}

template <typename Source, typename Target, typename Decode, typename Encode>
ConversionResult convert(Source const*& sourceStart, Source const* sourceEnd, Target*& targetStart,
                         Target* targetEnd, ConversionFlags flags, Decode decode, Encode encode)
{
    ConversionResult result = kConversionOK;
    Source const* source = sourceStart;
    Target* target = targetStart;
    while (source < sourceEnd) {
        Decoded const decoded = decode(source, sourceEnd, flags);
        if (decoded.result != kConversionOK) {
            result = decoded.result;
            break;
        }
        // Encoders write nothing when a character does not fit, so the target never ends in part
        // of a character.
        if (!encode(decoded.ch, target, targetEnd)) {
            result = kTargetExhausted;
            break;
        }
        source += decoded.consumed;
    }
    sourceStart = source;
    targetStart = target;
    return result;
}

} // namespace

ConversionResult ConvertUTF8toUTF16(UTF8 const*& sourceStart, UTF8 const* sourceEnd, UTF16*& targetStart,
                                    UTF16* targetEnd, ConversionFlags flags)
{
    return convert(sourceStart, sourceEnd, targetStart, targetEnd, flags, decodeUTF8, encodeUTF16);
}

ConversionResult ConvertUTF16toUTF8(UTF16 const*& sourceStart, UTF16 const* sourceEnd, UTF8*& targetStart,
                                    UTF8* targetEnd, ConversionFlags flags)
{
    return convert(sourceStart, sourceEnd, targetStart, targetEnd, flags, decodeUTF16, encodeUTF8);
}

ConversionResult ConvertUTF8toUTF32(UTF8 const*& sourceStart, UTF8 const* sourceEnd, UTF32*& targetStart,
                                    UTF32* targetEnd, ConversionFlags flags)
{
    return convert(sourceStart, sourceEnd, targetStart, targetEnd, flags, decodeUTF8, encodeUTF32);
}

ConversionResult ConvertUTF32toUTF8(UTF32 const*& sourceStart, UTF32 const* sourceEnd, UTF8*& targetStart,
                                    UTF8* targetEnd, ConversionFlags flags)
{
    return convert(sourceStart, sourceEnd, targetStart, targetEnd, flags, decodeUTF32, encodeUTF8);
}

ConversionResult ConvertUTF16toUTF32(UTF16 const*& sourceStart, UTF16 const* sourceEnd, UTF32*& targetStart,
                                     UTF32* targetEnd, ConversionFlags flags)
{
    return convert(sourceStart, sourceEnd, targetStart, targetEnd, flags, decodeUTF16, encodeUTF32);
}

ConversionResult ConvertUTF32toUTF16(UTF32 const*& sourceStart, UTF32 const* sourceEnd, UTF16*& targetStart,
                                     UTF16* targetEnd, ConversionFlags flags)
{
    return convert(sourceStart, sourceEnd, targetStart, targetEnd, flags, decodeUTF32, encodeUTF16);
}

bool isLegalUTF8Sequence(UTF8 const* source, UTF8 const* sourceEnd)
{
    if (source >= sourceEnd) return false;
    UTF8Scan const scan = scanUTF8(source, sourceEnd);
    // A sequence cut off by sourceEnd counts as not legal here, where the decoder reports it as
    // exhausted.
    return scan.fitting == scan.length;
}

int getUTF8CharacterSequenceLength(UTF8 const* source)
{
    UTF8 const lead = *source;
    // Decided by the lead byte alone: continuation bytes give 1, and C0, C1 and F5 to FF give
    // lengths the decoders refuse.
    if (lead < 0xC0) return 1;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    if (lead < 0xF8) return 4;
    if (lead < 0xFC) return 5;
    return 6;
}

} // namespace Nimbrel::SystemCore::ConvertUTF
