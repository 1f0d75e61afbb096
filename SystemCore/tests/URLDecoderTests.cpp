/*
 * Checks URLDecoder against a table of escapes, against malformed input and against URLEncoder. A
 * percent sign followed by two hex digits of either case becomes one byte, and a doubled percent
 * sign becomes one literal percent sign. A "+" is left as it is. A broken escape, or decoded bytes
 * that are not UTF-8, throws IllegalData.
 */
#include "SystemCore/URLDecoder.h"

#include "SystemCore/Exceptions.h"
#include "SystemCore/URLEncoder.h"
#include "SystemCore/tests/Support/TestSupport.h"

#include <string>

using namespace Nimbrel::SystemCore;
using Encodings::URLDecoder;
using Encodings::URLEncoder;

TEST(URLDecoder, DecodesEscapes)
{
    struct Row {
        std::string text;
        std::string expected;
    };
    // "%%41" gives "%41" because the doubled sign is consumed first, so the "41" after it stays as
    // text.
    Row const rows[] = {
        {"%41%62", "Ab"},
        {"%c3%A9", "\xC3\xA9"},
        {"a+b", "a+b"},
        {"100%%", "100%"},
        {"%%41", "%41"},
        {"a%2Fb", "a/b"},                   // what a decoded "/" means is for the caller to judge
        {"%00", std::string(1, '\0')},
        {"plain", "plain"},
        {"", ""},
    };
    for (auto const& row : rows)
        EXPECT_EQ(URLDecoder().process(row.text), row.expected) << testing::PrintToString(row.text);
}

TEST(URLDecoder, RefusesMalformedEscapesAndNonUTF8)
{
    // "%%%" fails because the first two signs make one literal sign and the third has no digits
    // after it.
    for (std::string const text : {"%", "%4", "a%", "%G1", "%4G", "% 41", "%%%", "%FF", "%C3", "%C0%80", "%ED%A0%80"})
    {
        SCOPED_TRACE(text);
        EXPECT_THROW_WITH_TEXT(URLDecoder().process(text), Exceptions::IllegalData, "Illegal Data");
    }
}

TEST(URLDecoder, UndoesTheEncoder)
{
    std::string const texts[] = {"Caf\xC3\xA9 au lait/100% \xF0\x9F\x98\x80.pdf", "a+b=c&d", "~-._"};
    for (auto const& text : texts)
        for (bool const upper : {false, true})
            for (bool const keep : {false, true})
                EXPECT_EQ(URLDecoder().process(URLEncoder(upper, keep).process(text)), text) << text;
}
