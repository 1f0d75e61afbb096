/*
 * Checks URLEncoder against a table. Every byte other than a letter, a digit or one of "-._~"
 * becomes a percent escape. The first constructor flag picks uppercase hex, and the second leaves
 * "/" unescaped.
 */
#include "SystemCore/URLEncoder.h"

#include "SystemCore/Exceptions.h"
#include "SystemCore/tests/Support/TestSupport.h"

#include <string>

using namespace Nimbrel::SystemCore;
using Encodings::URLEncoder;

TEST(URLEncoder, EscapesAllButUnreservedCharacters)
{
    struct Row {
        bool upperCaseHex;
        bool keepSlashes;
        std::string text;
        std::string expected;
    };
    std::string const unreserved = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";
    // "+", "%" and delimiters such as "?", "#", "&", "=", ":" and "@" are escaped too. The row
    // built with an explicit length of 3 keeps its leading NUL byte, where a plain C string would
    // end.
    Row const rows[] = {
        {false, false, "a b/c", "a%20b%2fc"},
        {true, true, "a b/c", "a%20b/c"},
        {true, false, "a b/c", "a%20b%2Fc"},
        {false, true, "/a//", "/a//"},
        {false, false, "\xC3\xA9", "%c3%a9"},
        {true, false, "\xC3\xA9", "%C3%A9"},
        {false, false, unreserved, unreserved},
        {false, false, "!*'()", "%21%2a%27%28%29"},
        {false, false, "a+b%c?d#e&f=g:h@i", "a%2bb%25c%3fd%23e%26f%3dg%3ah%40i"},
        {true, false, std::string("\0\x7F\xFF", 3), "%00%7F%FF"},
        {false, false, "", ""},
    };
    for (auto const& row : rows)
        EXPECT_EQ(URLEncoder(row.upperCaseHex, row.keepSlashes).process(row.text), row.expected)
            << testing::PrintToString(row.text);
}
