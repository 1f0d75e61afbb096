/*
 * Checks UTFSupport. It covers conversion between UTF-8 and wide text, held either as UTF-16 units
 * or as whole code points, and the IllegalData thrown for ill-formed input in each direction. It
 * also covers a UTF-16 conversion that substitutes replacement characters instead of throwing, and
 * the repair, validation and truncation of UTF-8. Composing and decomposing normalization are
 * checked too. Several cases sit at the 1,024-unit pieces in which long input is converted, where
 * a surrogate pair split between two pieces must still be joined.
 */
#include "SystemCore/UTFSupport.h"

#include "SystemCore/Exceptions.h"
#include "SystemCore/tests/Support/TestSupport.h"

#include <functional>
#include <string>

using namespace Nimbrel::SystemCore;
using Exceptions::IllegalData;

namespace {

// Characters taking two, three and four UTF-8 bytes, so that every legal sequence length is
// exercised.
std::string const kEAcute = "\xC3\xA9";
std::string const kGrinningFace = "\xF0\x9F\x98\x80";
std::string const kEuro = "\xE2\x82\xAC";

} // namespace

TEST(UTFSupport, ConvertsBetweenUTF8AndWideForms)
{
    EXPECT_EQ(UTFSupport::UTF8ToWide(kEAcute), std::wstring(1, wchar_t(0xE9)));
    EXPECT_EQ(UTFSupport::UTF8ToUTF32(kGrinningFace), std::wstring(1, wchar_t(0x1F600)));
    // Worked pair: 0x1F600 minus 0x10000 is 0xF600. Its top ten bits, 0x3D, added to 0xD800 give
    // 0xD83D. Its low ten bits, 0x200, added to 0xDC00 give 0xDE00.
    EXPECT_EQ(UTFSupport::UTF8ToUTF16(kGrinningFace), (std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)}));
    EXPECT_EQ(UTFSupport::UTF16ToUTF8(std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)}), kGrinningFace);
    EXPECT_EQ(UTFSupport::wideToUTF8(std::wstring{L'a', wchar_t(0xE9), wchar_t(0x20AC), wchar_t(0x1F600)}),
              "a" + kEAcute + kEuro + kGrinningFace);
    // The highest code point still converts, as four bytes.
    EXPECT_EQ(UTFSupport::UTF32ToUTF8(std::wstring(1, wchar_t(0x10FFFF))), "\xF4\x8F\xBF\xBF");

    EXPECT_EQ(UTFSupport::UTF8ToWide(""), L"");
    EXPECT_EQ(UTFSupport::UTF8ToUTF16(""), L"");
    EXPECT_EQ(UTFSupport::wideToUTF8(L""), "");
    EXPECT_EQ(UTFSupport::UTF16ToUTF8(L""), "");
}

TEST(UTFSupport, IllegalUTF8ThrowsIllegalData)
{
    std::string const inputs[] = {
        "\xC3",              // cut off at the end
        "ab\xE2\x82",        // cut off at the end after legal text
        "\xC0\x80",          // overlong
        "\xE0\x80\xAF",      // overlong
        "\xED\xA0\x80",      // a surrogate written in UTF-8
        "\xF4\x90\x80\x80",  // above U+10FFFF
        "\xFF",
        "a\x80" "b",         // a lone continuation byte
    };
    // Each input must be refused by both UTF8ToWide and UTF8ToUTF16; only the first check also
    // matches the message text.
    for (auto const& input : inputs) {
        SCOPED_TRACE(testing::PrintToString(input));
        EXPECT_THROW_WITH_TEXT(UTFSupport::UTF8ToWide(input), IllegalData, "Illegal Data");
        EXPECT_THROW(UTFSupport::UTF8ToUTF16(input), IllegalData) << testing::PrintToString(input);
    }
}

TEST(UTFSupport, IllegalWideTextThrowsIllegalData)
{
    // A std::function per row lets conversions in different directions share one loop.
    struct Row {
        char const* what;
        std::function<std::string()> convert;
    };
    // wideToUTF8 and UTF32ToUTF8 refuse surrogates and values past U+10FFFF. UTF16ToUTF8 refuses
    // any surrogate that is not a high surrogate directly followed by a low one. It also refuses
    // any unit above 0xFFFF.
    Row const rows[] = {
        {"wideToUTF8 of a surrogate", [] { return UTFSupport::wideToUTF8(std::wstring(1, wchar_t(0xD800))); }},
        {"wideToUTF8 above U+10FFFF", [] { return UTFSupport::wideToUTF8(std::wstring(1, wchar_t(0x110000))); }},
        {"wideToUTF8 of a negative value", [] { return UTFSupport::wideToUTF8(std::wstring(1, wchar_t(-1))); }},
        {"UTF32ToUTF8 of a low surrogate", [] { return UTFSupport::UTF32ToUTF8(std::wstring(1, wchar_t(0xDFFF))); }},
        {"UTF16ToUTF8 of a lone high surrogate at the end",
         [] { return UTFSupport::UTF16ToUTF8(std::wstring{L'a', wchar_t(0xD800)}); }},
        {"UTF16ToUTF8 of a high surrogate before a letter",
         [] { return UTFSupport::UTF16ToUTF8(std::wstring{wchar_t(0xD800), L'a'}); }},
        {"UTF16ToUTF8 of a lone low surrogate", [] { return UTFSupport::UTF16ToUTF8(std::wstring(1, wchar_t(0xDC00))); }},
        // A character above U+FFFF that was not written as a surrogate pair: cutting it to 16 bits would
        // silently give U+F600.
        {"UTF16ToUTF8 of a whole code point above U+FFFF",
         [] { return UTFSupport::UTF16ToUTF8(std::wstring(1, wchar_t(0x1F600))); }},
        {"UTF16ToUTF8 of a negative value", [] { return UTFSupport::UTF16ToUTF8(std::wstring(1, wchar_t(-1))); }},
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_THROW_WITH_TEXT(row.convert(), IllegalData, "Illegal Data");
    }
}

TEST(UTFSupport, ReplacingConversionGivesOneReplacementCharacterPerIllFormedUnit)
{
    std::string const kReplacement = "\xEF\xBF\xBD";
    struct Row {
        std::wstring units;
        std::string expected;
    };
    // Each ill-formed unit gives one replacement, and scanning resumes at the next unit. For
    // 0xD800 0xD800 0xDE00, the first high surrogate meets another high surrogate, so it is
    // replaced. The second pairs with 0xDE00 and gives 0x10000 + 0x200 = U+10200, which is four
    // bytes.
    Row const rows[] = {
        {{L'a', wchar_t(0xD800)}, "a" + kReplacement},                    // a lone high surrogate at the end
        {{wchar_t(0xD800), L'a'}, kReplacement + "a"},                    // a high surrogate before a letter
        {{L'C', wchar_t(0xDC75), L't'}, "C" + kReplacement + "t"},        // a lone low surrogate
        {{wchar_t(0xD800), wchar_t(0xD800), wchar_t(0xDE00)}, kReplacement + "\xF0\x90\x88\x80"},
        {{wchar_t(0xDE00), wchar_t(0xD83D)}, kReplacement + kReplacement}, // a pair in the wrong order
        {std::wstring(1, wchar_t(0x1F600)), kReplacement},
        {std::wstring(1, wchar_t(-1)), kReplacement},
        {{wchar_t(0xD83D), wchar_t(0xDE00), L'\u00e9'}, kGrinningFace + kEAcute},
        {L"", ""},
    };
    for (auto const& row : rows) {
        EXPECT_EQ(UTFSupport::UTF16ToUTF8Replacing(row.units), row.expected) << testing::PrintToString(row.expected);
    }
    // A high surrogate that ends the first 1,024-unit piece is not split from its partner, nor taken as lone.
    std::wstring units(1023, L'x');
    units += {wchar_t(0xD83D), wchar_t(0xDE00), wchar_t(0xD83D)};
    EXPECT_EQ(UTFSupport::UTF16ToUTF8Replacing(units), std::string(1023, 'x') + kGrinningFace + kReplacement);
}

TEST(UTFSupport, LongTextsConvertWholeAcrossBufferBoundaries)
{
    // A surrogate pair at every position around the 1,024-unit input pieces.
    for (std::size_t const at : {1022u, 1023u, 1024u, 2047u}) {
        std::wstring units(2000 + 100, L'x');
        units[at] = wchar_t(0xD83D);
        units[at + 1] = wchar_t(0xDE00);
        std::string expected(at, 'x');
        expected += kGrinningFace;
        expected += std::string(units.size() - at - 2, 'x');
        EXPECT_EQ(UTFSupport::UTF16ToUTF8(units), expected) << "pair at " << at;
    }

    // Outputs far larger than the fixed buffers of each direction.
    std::string faces;
    std::wstring faceCodePoints;
    std::wstring faceUnits;
    for (int i = 0; i < 1500; ++i) {
        faces += kGrinningFace;
        faceCodePoints += wchar_t(0x1F600);
        faceUnits += {wchar_t(0xD83D), wchar_t(0xDE00)};
    }
    EXPECT_EQ(UTFSupport::UTF8ToWide(faces), faceCodePoints);
    EXPECT_EQ(UTFSupport::UTF8ToUTF16(faces), faceUnits);
    EXPECT_EQ(UTFSupport::wideToUTF8(faceCodePoints), faces);
    EXPECT_EQ(UTFSupport::UTF16ToUTF8(faceUnits), faces);

    // Each unit becomes three bytes, so 2,000 units give 6,000 bytes.
    std::string euros;
    for (int i = 0; i < 2000; ++i) euros += kEuro;
    EXPECT_EQ(UTFSupport::wideToUTF8(std::wstring(2000, wchar_t(0x20AC))), euros);
    EXPECT_EQ(UTFSupport::UTF16ToUTF8(std::wstring(2000, wchar_t(0x20AC))), euros);
}

TEST(UTFSupport, AnnouncedSequenceLength)
{
    // The length is read from the lead byte's pattern alone. An empty string counts as 1, and a
    // six-byte lead pattern gives 6 even though such a sequence is not legal UTF-8.
    EXPECT_EQ(UTFSupport::getUTF8CharacterSequenceLength(std::string()), 1u);
    EXPECT_EQ(UTFSupport::getUTF8CharacterSequenceLength(std::string("a")), 1u);
    EXPECT_EQ(UTFSupport::getUTF8CharacterSequenceLength(kEAcute), 2u);
    EXPECT_EQ(UTFSupport::getUTF8CharacterSequenceLength(kEuro.c_str()), 3u);
    EXPECT_EQ(UTFSupport::getUTF8CharacterSequenceLength(kGrinningFace.c_str()), 4u);
    EXPECT_EQ(UTFSupport::getUTF8CharacterSequenceLength("\xFC"), 6u);
}

TEST(UTFSupport, ReplaceIllegalCharactersKeepsEveryLegalCharacter)
{
    struct Row {
        std::string text;
        std::string replacement;
        std::string expected;
    };
    // A run of illegal bytes gets one replacement. A sequence cut off at the very end is dropped
    // without a replacement. An empty replacement simply deletes.
    Row const rows[] = {
        {"a\xFF\xFE" "b", "?", "a?b"},      // one run of illegal bytes, one replacement
        {"a\xC3", "?", "a"},                // a sequence cut off at the end vanishes
        {"\xFF", "?", "?"},
        {"\xFF\xC3", "?", "?"},             // an illegal run that ends in a cut-off sequence
        {"\xE9" "ab", "?", "?ab"},          // the bytes after a broken lead byte are kept
        {"x\xE9y", "?", "x?y"},
        {"\xE2\x82x", "?", "?x"},           // a broken three-byte sequence is one illegal part
        {"\xED\xA0\x80z", "?", "?z"},       // a surrogate in UTF-8
        {"\xC0\xAF" "a\xF8\x88\x80\x80\x80" "b", "?", "?a?b"},
        {"a\xFF" "b", "", "ab"},
        {"a\xFF" "b", "\xEF\xBF\xBD", "a\xEF\xBF\xBD" "b"},
        {"ok " + kEAcute + kGrinningFace, "?", "ok " + kEAcute + kGrinningFace},
        {"", "?", ""},
    };
    for (auto const& row : rows) {
        EXPECT_EQ(UTFSupport::replaceIllegalUTF8Characters(row.text, row.replacement), row.expected)
            << testing::PrintToString(row.text);
        // Exactly the texts that the repair leaves alone are valid.
        EXPECT_EQ(UTFSupport::isValidUTF8(row.text), row.expected == row.text) << testing::PrintToString(row.text);
    }
}

TEST(UTFSupport, TruncateEndsOnACharacterBoundary)
{
    struct Row {
        std::string text;
        std::size_t maxBytes;
        std::string expected;
    };
    std::string const aEAcute = "a" + kEAcute;
    // The cut never falls inside a sequence. "a" plus the two-byte character is 3 bytes, so a
    // limit of 2 keeps only "a". An illegal byte counts as one unit of its own.
    Row const rows[] = {
        {aEAcute, 2, "a"},
        {aEAcute, 3, aEAcute},
        {aEAcute, 10, aEAcute},
        {aEAcute, 1, "a"},
        {aEAcute, 0, ""},
        {kEuro + "x", 2, ""},             // nothing fits
        {kEuro + kGrinningFace, 6, kEuro},
        {kEuro + kGrinningFace, 7, kEuro + kGrinningFace},
        {"ab\xFF" "cd", 4, "ab\xFF" "c"}, // an illegal byte before the cut stays
        {"ab\xFF" "cd", 3, "ab"},
    };
    for (auto const& row : rows) {
        std::string const result = UTFSupport::truncate(row.text, row.maxBytes);
        EXPECT_EQ(result, row.expected) << testing::PrintToString(row.text) << " to " << row.maxBytes;
        // Whatever the input, the result must fit within maxBytes.
        EXPECT_LE(result.size(), row.maxBytes);
    }
}

TEST(UTFSupport, NormalizationComposesAndDecomposes)
{
    std::string const composed = kEAcute;
    // Composing maps e plus the combining accent to the single character, and decomposing maps it
    // back.
    std::string const decomposed = "e\xCC\x81"; // e and U+0301 COMBINING ACUTE ACCENT
    // Hangul syllables compose and decompose algorithmically.
    std::string const hangulComposed = "\xEA\xB0\x80";          // U+AC00
    std::string const hangulDecomposed = "\xE1\x84\x80\xE1\x85\xA1"; // U+1100 U+1161

    EXPECT_EQ(UTFSupport::makePreComposed(decomposed), composed);
    EXPECT_EQ(UTFSupport::makePreComposed(composed), composed);
    EXPECT_EQ(UTFSupport::makeDecomposed(composed), decomposed);
    EXPECT_EQ(UTFSupport::makeDecomposed(decomposed), decomposed);
    EXPECT_EQ(UTFSupport::makePreComposed("Caf" + decomposed + ".pdf"), "Caf" + composed + ".pdf");
    EXPECT_EQ(UTFSupport::makePreComposed(hangulDecomposed), hangulComposed);
    EXPECT_EQ(UTFSupport::makeDecomposed(hangulComposed), hangulDecomposed);

    // The wide overloads compose and decompose code points the same way.
    EXPECT_EQ(UTFSupport::makePreComposed(std::wstring{L'e', wchar_t(0x301)}), std::wstring(1, wchar_t(0xE9)));
    EXPECT_EQ(UTFSupport::makeDecomposed(std::wstring(1, wchar_t(0xE9))), (std::wstring{L'e', wchar_t(0x301)}));

    for (std::string const ascii : {"", "plain name.txt"}) {
        EXPECT_EQ(UTFSupport::makePreComposed(ascii), ascii);
        EXPECT_EQ(UTFSupport::makeDecomposed(ascii), ascii);
    }
    EXPECT_EQ(UTFSupport::makePreComposed(std::wstring(L"plain")), L"plain");
}

TEST(UTFSupport, NormalizationLeavesInvalidUTF8AsItIs)
{
    // Invalid UTF-8 comes back unchanged rather than throwing, but a wide string with a lone
    // surrogate throws.
    std::string const broken = "e\xCC\x81\xFF";
    EXPECT_EQ(UTFSupport::makePreComposed(broken), broken);
    EXPECT_EQ(UTFSupport::makeDecomposed("\xC3\xA9\xC3"), "\xC3\xA9\xC3");
    EXPECT_THROW(UTFSupport::makePreComposed(std::wstring{L'e', wchar_t(0xD800)}), IllegalData);
}
