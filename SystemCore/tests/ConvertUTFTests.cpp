#include "SystemCore/ConvertUTF.h"

#include "SystemCore/tests/Support/TestSupport.h"

#include <string>
#include <vector>

using namespace Nimbrel::SystemCore::ConvertUTF;

namespace {

std::vector<UTF8> bytes(std::string const& text) { return std::vector<UTF8>(text.begin(), text.end()); }

} // namespace

TEST(ConvertUTF, LegalUTF8SequencesFollowTheWellFormedRanges)
{
    struct Row {
        std::string sequence;
        bool legal;
    };
    Row const rows[] = {
        {"a", true},
        {"\x7F", true},
        {"\xC3\xA9", true},
        {"\xE2\x82\xAC", true},
        {"\xF0\x9F\x98\x80", true},
        {"\xF4\x8F\xBF\xBF", true},   // U+10FFFF
        {"\xED\x9F\xBF", true},       // U+D7FF, just below the surrogates
        {"\x80", false},              // a lone continuation byte
        {"\xC0\x80", false},          // overlong
        {"\xC1\xBF", false},          // overlong
        {"\xE0\x80\x80", false},      // overlong after E0
        {"\xE0\x9F\xBF", false},      // overlong after E0
        {"\xED\xA0\x80", false},      // a surrogate after ED
        {"\xF0\x80\x80\x80", false},  // overlong after F0
        {"\xF0\x8F\xBF\xBF", false},  // overlong after F0
        {"\xF4\x90\x80\x80", false},  // above U+10FFFF after F4
        {"\xF5\x80\x80\x80", false},
        {"\xF8\x88\x80\x80\x80", false},
        {"\xC3", false},              // cut off by the end
        {"\xE2\x82", false},
        {"\xC3\x41", false},          // not a continuation byte
    };
    for (auto const& row : rows) {
        auto const data = bytes(row.sequence);
        EXPECT_EQ(isLegalUTF8Sequence(data.data(), data.data() + data.size()), row.legal)
            << testing::PrintToString(row.sequence);
    }
    UTF8 const one = 'a';
    EXPECT_FALSE(isLegalUTF8Sequence(&one, &one)) << "an empty range holds no sequence";
}

TEST(ConvertUTF, AnnouncedLengthOfEachLeadByte)
{
    struct Row {
        UTF8 lead;
        int length;
    };
    Row const rows[] = {{0x00, 1}, {0x7F, 1}, {0x80, 1}, {0xBF, 1}, {0xC0, 2}, {0xDF, 2}, {0xE0, 3},
                        {0xEF, 3}, {0xF0, 4}, {0xF7, 4}, {0xF8, 5}, {0xFB, 5}, {0xFC, 6}, {0xFF, 6}};
    for (auto const& row : rows) EXPECT_EQ(getUTF8CharacterSequenceLength(&row.lead), row.length) << int(row.lead);
}

// Runs one routine over the whole of `source` into a roomy buffer; expects it to finish.
template <typename Target, typename Source, typename Routine>
std::vector<Target> convertAll(std::vector<Source> const& source, Routine routine)
{
    std::vector<Target> out(source.size() * 4 + 1);
    Source const* s = source.data();
    Target* t = out.data();
    EXPECT_EQ(routine(s, source.data() + source.size(), t, out.data() + out.size(), kStrictConversion),
              kConversionOK);
    EXPECT_EQ(s, source.data() + source.size());
    return std::vector<Target>(out.data(), t);
}

TEST(ConvertUTF, AllSixDirectionsAgreeOnMixedText)
{
    // a, e acute, euro sign, grinning face: one to four UTF-8 bytes.
    auto const utf8 = bytes("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    std::vector<UTF16> const utf16 = {0x61, 0xE9, 0x20AC, 0xD83D, 0xDE00};
    std::vector<UTF32> const utf32 = {0x61, 0xE9, 0x20AC, 0x1F600};

    EXPECT_EQ(convertAll<UTF16>(utf8, ConvertUTF8toUTF16), utf16);
    EXPECT_EQ(convertAll<UTF32>(utf8, ConvertUTF8toUTF32), utf32);
    EXPECT_EQ(convertAll<UTF8>(utf16, ConvertUTF16toUTF8), utf8);
    EXPECT_EQ(convertAll<UTF8>(utf32, ConvertUTF32toUTF8), utf8);
    EXPECT_EQ(convertAll<UTF32>(utf16, ConvertUTF16toUTF32), utf32);
    EXPECT_EQ(convertAll<UTF16>(utf32, ConvertUTF32toUTF16), utf16);
}

TEST(ConvertUTF, FullTargetStopsBeforeTheCharacterThatDoesNotFit)
{
    auto const utf8 = bytes("a\xF0\x9F\x98\x80");
    UTF16 out[2] = {};
    UTF8 const* s = utf8.data();
    UTF16* t = out;
    // Room for "a" and one unit, but the grinning face needs a surrogate pair.
    EXPECT_EQ(ConvertUTF8toUTF16(s, utf8.data() + utf8.size(), t, out + 2, kStrictConversion), kTargetExhausted);
    EXPECT_EQ(s, utf8.data() + 1);
    EXPECT_EQ(t, out + 1);
    EXPECT_EQ(out[0], 0x61);

    // Resuming from the pointers with room converts the rest.
    t = out;
    EXPECT_EQ(ConvertUTF8toUTF16(s, utf8.data() + utf8.size(), t, out + 2, kStrictConversion), kConversionOK);
    EXPECT_EQ(out[0], 0xD83D);
    EXPECT_EQ(out[1], 0xDE00);
}

TEST(ConvertUTF, BadSourcesStopAtTheFaultySequence)
{
    struct Row {
        std::string text;
        ConversionResult result;
        std::size_t stopsAt;
    };
    Row const rows[] = {
        {"ab\xC3", kSourceExhausted, 2},        // a legal start cut off by the end
        {"ab\xF0\x9F\x98", kSourceExhausted, 2},
        {"ab\xC3x", kSourceIllegal, 2},         // a start not continued
        {"a\xC0\x80", kSourceIllegal, 1},
        {"a\xED\xA0\x80", kSourceIllegal, 1},
        {"a\xFF", kSourceIllegal, 1},
    };
    for (auto const& row : rows) {
        auto const data = bytes(row.text);
        UTF32 out[8];
        UTF8 const* s = data.data();
        UTF32* t = out;
        EXPECT_EQ(ConvertUTF8toUTF32(s, data.data() + data.size(), t, out + 8, kStrictConversion), row.result)
            << testing::PrintToString(row.text);
        EXPECT_EQ(static_cast<std::size_t>(s - data.data()), row.stopsAt) << testing::PrintToString(row.text);
        EXPECT_EQ(static_cast<std::size_t>(t - out), row.stopsAt) << "one code point per ASCII byte before it";
    }

    std::vector<UTF16> const loneHigh = {0x61, 0xD800};
    std::vector<UTF16> const loneLow = {0x61, 0xDC00, 0x62};
    std::vector<UTF16> const highThenLetter = {0x61, 0xD800, 0x62};
    struct Row16 {
        std::vector<UTF16> const* units;
        ConversionResult result;
    };
    for (auto const& row : {Row16{&loneHigh, kSourceExhausted}, Row16{&loneLow, kSourceIllegal},
                            Row16{&highThenLetter, kSourceIllegal}}) {
        UTF8 out[16];
        UTF16 const* s = row.units->data();
        UTF8* t = out;
        EXPECT_EQ(ConvertUTF16toUTF8(s, s + row.units->size(), t, out + 16, kStrictConversion), row.result);
        EXPECT_EQ(s, row.units->data() + 1);
    }

    std::vector<UTF32> const outOfRange = {0x61, 0xD800, 0x110000};
    UTF16 out16[8];
    UTF32 const* s32 = outOfRange.data();
    UTF16* t16 = out16;
    EXPECT_EQ(ConvertUTF32toUTF16(s32, s32 + outOfRange.size(), t16, out16 + 8, kStrictConversion), kSourceIllegal);
    EXPECT_EQ(s32, outOfRange.data() + 1);
}

TEST(ConvertUTF, LenientConversionReplacesEachMaximalIllegalPart)
{
    // FF is illegal alone; E2 82 is the start of a three-byte sequence that "b" breaks off; ED A0 80 is a
    // surrogate whose lead ED allows no A0, so each of its three bytes is a part of its own.
    auto const data = bytes("a\xFF\xE2\x82" "b\xED\xA0\x80");
    UTF32 out[16];
    UTF8 const* s = data.data();
    UTF32* t = out;
    EXPECT_EQ(ConvertUTF8toUTF32(s, data.data() + data.size(), t, out + 16, kLenientConversion), kConversionOK);
    EXPECT_EQ(std::vector<UTF32>(out, t),
              (std::vector<UTF32>{0x61, 0xFFFD, 0xFFFD, 0x62, 0xFFFD, 0xFFFD, 0xFFFD}));

    std::vector<UTF32> const surrogate = {0xDFFF, 0x41, 0x7FFFFFFF};
    UTF16 out16[8];
    UTF32 const* s32 = surrogate.data();
    UTF16* t16 = out16;
    EXPECT_EQ(ConvertUTF32toUTF16(s32, s32 + surrogate.size(), t16, out16 + 8, kLenientConversion), kConversionOK);
    EXPECT_EQ(std::vector<UTF16>(out16, t16), (std::vector<UTF16>{0xFFFD, 0x41, 0xFFFD}));
}
