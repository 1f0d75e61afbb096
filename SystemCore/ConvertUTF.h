// Low-level conversions between the three Unicode encoding forms, working on caller-owned buffers.
// Each routine converts from *sourceStart up to sourceEnd into *targetStart up to targetEnd and leaves both
// pointers just after the last complete conversion, so a caller can resume after kTargetExhausted.
// Nothing here allocates or throws; the UTFSupport functions build on these routines.
#pragma once

#include <cstdint>

namespace Nimbrel::SystemCore::ConvertUTF {

using UTF8 = unsigned char;
using UTF16 = std::uint16_t;
using UTF32 = std::uint32_t;

enum ConversionResult {
    kConversionOK = 0,     // the whole source was converted
    kSourceExhausted = 1,  // the source ends inside a sequence; the source pointer is at that sequence
    kTargetExhausted = 2,  // the target is full; the source pointer is at the first unconverted sequence
    kSourceIllegal = 3     // an illegal sequence; the source pointer is at that sequence
};

enum ConversionFlags {
    kStrictConversion = 0,  // stop at the first illegal sequence
    kLenientConversion = 1  // write U+FFFD for each illegal sequence (its maximal ill-formed part) and go on
};

ConversionResult ConvertUTF8toUTF16(UTF8 const*& sourceStart, UTF8 const* sourceEnd, UTF16*& targetStart,
                                    UTF16* targetEnd, ConversionFlags flags);
ConversionResult ConvertUTF16toUTF8(UTF16 const*& sourceStart, UTF16 const* sourceEnd, UTF8*& targetStart,
                                    UTF8* targetEnd, ConversionFlags flags);
ConversionResult ConvertUTF8toUTF32(UTF8 const*& sourceStart, UTF8 const* sourceEnd, UTF32*& targetStart,
                                    UTF32* targetEnd, ConversionFlags flags);
ConversionResult ConvertUTF32toUTF8(UTF32 const*& sourceStart, UTF32 const* sourceEnd, UTF8*& targetStart,
                                    UTF8* targetEnd, ConversionFlags flags);
ConversionResult ConvertUTF16toUTF32(UTF16 const*& sourceStart, UTF16 const* sourceEnd, UTF32*& targetStart,
                                     UTF32* targetEnd, ConversionFlags flags);
ConversionResult ConvertUTF32toUTF16(UTF32 const*& sourceStart, UTF32 const* sourceEnd, UTF16*& targetStart,
                                     UTF16* targetEnd, ConversionFlags flags);

// Whether the sequence starting at `source` is one legal UTF-8 character (no overlong form, no surrogate,
// nothing above U+10FFFF) that ends no later than `sourceEnd`. False when source is at or past sourceEnd.
bool isLegalUTF8Sequence(UTF8 const* source, UTF8 const* sourceEnd);

// The length that the byte at `source` announces: 1 for 0x00-0xBF, 2 for 0xC0-0xDF, 3 for 0xE0-0xEF,
// 4 for 0xF0-0xF7, 5 for 0xF8-0xFB, 6 for 0xFC-0xFF. It does not say whether the sequence is legal.
int getUTF8CharacterSequenceLength(UTF8 const* source);

} // namespace Nimbrel::SystemCore::ConvertUTF
