/*
 * Tests the formattable types: composed strings whose numbered placeholders take the formatted
 * text of added parts, plain strings, localizable keys, and errno and Mac error codes. Each test
 * builds objects, adds parts, and compares the format() output, the part list, equality and clones
 * with row tables of expected values. Tests that translate install a localization manager for
 * their own scope through ScopedLocalizationManager. It uses either the echo localizer or a
 * TableLocalizer that reads a probe shared with the test, so the hook must be in place before
 * format() is called.
 */
#include "SystemCore/ComposedFormattable.h"
#include "SystemCore/ErrnoFormattable.h"
#include "SystemCore/Exceptions.h"
#include "SystemCore/LocalizableStringFormattable.h"
#include "SystemCore/MacErrorFormattable.h"
#include "SystemCore/StringFormattable.h"

#include "SystemCore/tests/Support/TestSupport.h"
#include "SystemCore/tests/TableLocalizer.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

using namespace Nimbrel::SystemCore;
using Nimbrel::Testing::ScopedLocalizationManager;
using Strings = std::vector<std::string>;

namespace {

// Shared parts let the tests compare part identity, as in ChainsAndSharesParts, and not just text.
std::shared_ptr<Formattable> text(std::string const& s) { return std::make_shared<StringFormattable>(s); }

// Precondition: the composed object has at least one part, since back() on an empty list is
// undefined; callers assert the part count first.
std::string lastPart(ComposedFormattable const& composed) { return composed.getParts().back()->format(); }

} // namespace

TEST(ComposedFormattable, ReplacesNumberedPlaceholders)
{
    // The echo localizer makes the key its own translation.
    ScopedLocalizationManager scope(Nimbrel::Testing::echoLocalizerHook());
    struct Row {
        std::string translated;
        Strings parts;
        std::string expected;
    };
    // Eleven parts, part0 to part10, so that index 10 exists for the "%10" row.
    Strings eleven;
    for (int i = 0; i < 11; ++i) eleven.push_back("part" + std::to_string(i));
    // Worked cases: "%10" with two parts stays literal but gives "part10" with eleven, so all
    // following digits form one index. "%01" reads as index 1. In "%0 %1" with part "%1", the
    // inserted text is not scanned again, giving "%1 y". "%%0" keeps the first '%' literal. A '%'
    // without digits, or before a multi-byte UTF-8 letter, is left as is. The very long digit run
    // stays literal rather than wrapping to a small index.
    std::vector<Row> const rows = {
        {"File %0 of %1", {"3", "7"}, "File 3 of 7"},
        {"File %0 of %1", {"3"}, "File 3 of %1"},
        {"%0 and %0", {"x"}, "x and x"},
        {"%0 %1", {"%1", "y"}, "%1 y"},
        {"100%", {}, "100%"},
        {"%%0", {"a"}, "%a"},
        {"%x", {"a"}, "%x"},
        {"%10", {"a", "b"}, "%10"},
        {"%10", eleven, "part10"},
        {"%01", {"a", "b"}, "b"},
        {"%1%0", {"a", "b"}, "ba"},
        {"\xC3\xA9%\xC3\xA9 %0", {"a"}, "\xC3\xA9%\xC3\xA9 a"},
        {"%0\xC3\xA9", {"a"}, "a\xC3\xA9"},
        {"%", {"a"}, "%"},
        {"%123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678"
         "90123456789012345678901234567890",
         {"a"},
         "%123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678"
         "90123456789012345678901234567890"},
    };
    for (Row const& row : rows) {
        // Each row gets a fresh object; with the echo localizer the key itself is the text whose
        // placeholders are filled.
        ComposedFormattable composed(row.translated, "ctx");
        for (std::string const& part : row.parts) composed.add(part);
        // The translated text is streamed into the failure message so that a failing row can be
        // told apart.
        EXPECT_EQ(composed.format(), row.expected) << row.translated;
    }
}

TEST(ComposedFormattable, FormatsKeyThroughManager)
{
    // The probe holds the translation table and records the setup of the last lookup, and the test
    // reads it back afterwards.
    auto probe = std::make_shared<Nimbrel::Testing::TableLocalizer::Probe>();
    probe->set("de", "Copy %0", "Kopiere %0");
    // The lambda captures the shared probe so that the localizer the manager owns and the test see
    // the same table.
    ScopedLocalizationManager scope([probe](LocalizationManager& manager) {
        manager.addLocalizer(std::make_unique<Nimbrel::Testing::TableLocalizer>(probe), false);
    });
    ComposedFormattable composed("Copy %0", LocalizationSetup(Strings{"de"}, "ctx"));
    composed.add(std::string("a.pdf"));
    EXPECT_EQ(composed.format(), "Kopiere a.pdf");
    // The setup given to the composed object, languages and context, reaches the localizer
    // unchanged.
    EXPECT_EQ(probe->lastSetup(), LocalizationSetup(Strings{"de"}, "ctx"));
    // A key with no entry for the language comes back with a "NOT LOCALIZED: " prefix.
    EXPECT_EQ(LocalizableStringFormattable("Unknown key", LocalizationSetup(Strings{"de"})).format(),
              "NOT LOCALIZED: Unknown key");
    // A localizable string is translated, but having no parts it leaves "%0" in place.
    EXPECT_EQ(LocalizableStringFormattable("Copy %0", LocalizationSetup(Strings{"de"})).format(), "Kopiere %0");
}

TEST(ComposedFormattable, PrintsNumbersAsText)
{
    // One object serves all rows: each lambda captures it by reference and appends one part, so
    // the rows must run in order.
    ComposedFormattable c("k", "ctx");
    struct Row {
        std::function<void()> add;
        std::string expected;
    };
    // Each integer type prints in full at its extreme values. Floating values get four decimals:
    // -0.00004 rounds to "-0.0000" with its sign kept, and 1e20 is written out without an
    // exponent.
    std::vector<Row> const rows = {
        {[&] { c.add(static_cast<signed char>(-1)); }, "-1"},
        {[&] { c.add(static_cast<short>(-32768)); }, "-32768"},
        {[&] { c.add(INT_MIN); }, "-2147483648"},
        {[&] { c.add(-5L); }, "-5"},
        {[&] { c.add(LLONG_MIN); }, "-9223372036854775808"},
        {[&] { c.add(static_cast<unsigned char>(255)); }, "255"},
        {[&] { c.add(static_cast<unsigned short>(65535)); }, "65535"},
        {[&] { c.add(4294967295u); }, "4294967295"},
        {[&] { c.add(7UL); }, "7"},
        {[&] { c.add(ULLONG_MAX); }, "18446744073709551615"},
        {[&] { c.add(2.5); }, "2.5000"},
        {[&] { c.add(-0.00004); }, "-0.0000"},
        {[&] { c.add(1e20); }, "100000000000000000000.0000"},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i].add();
        // After row i there are i + 1 parts; ASSERT stops the loop because lastPart would
        // otherwise check the wrong row.
        ASSERT_EQ(c.getParts().size(), i + 1);
        EXPECT_EQ(lastPart(c), rows[i].expected) << i;
    }
}

TEST(ComposedFormattable, JoinsListsAndSets)
{
    struct Row {
        Strings list;
        std::string expected;
    };
    // A list is joined with ", " in its own order. A leading empty string drops out ("", "a", "b"
    // gives "a, b"), an empty string between others stays ("a, , b"), and an empty list gives "".
    std::vector<Row> const rows = {
        {{}, ""},
        {{"", "a", "b"}, "a, b"},
        {{"a", "", "b"}, "a, , b"},
        {{"b", "a"}, "b, a"},
    };
    for (Row const& row : rows) {
        ComposedFormattable c("k", "ctx");
        c.add(row.list);
        // A whole list becomes a single part.
        ASSERT_EQ(c.getParts().size(), 1u);
        EXPECT_EQ(lastPart(c), row.expected);
    }
    ComposedFormattable c("k", "ctx");
    // The set's order applies: "" sorts first and drops out as a leading empty entry, and "a"
    // comes before "b".
    c.add(std::set<std::string>{"b", "a", ""});
    EXPECT_EQ(lastPart(c), "a, b");
}

TEST(ComposedFormattable, AddsWideTextAndRefusesIllegalInput)
{
    ComposedFormattable c("k", "ctx");
    // Wide text becomes UTF-8: U+00E9 gives two bytes and U+1F600 gives four.
    c.add(std::wstring(L"caf\u00e9 \U0001F600"));
    EXPECT_EQ(lastPart(c), "caf\xC3\xA9 \xF0\x9F\x98\x80");
    // A lone high surrogate cannot be converted and throws IllegalData.
    EXPECT_THROW(c.add(std::wstring(1, static_cast<wchar_t>(0xD800))), Exceptions::IllegalData);
    EXPECT_THROW_WITH_TEXT(c.add(std::shared_ptr<Formattable>()), Exceptions::InvalidObject, "Invalid Object");
    // A null part is refused both by add and by the constructor that takes a part list.
    EXPECT_THROW(ComposedFormattable("k", LocalizationSetup(), {text("a"), nullptr}), Exceptions::InvalidObject);
    // The refused adds left no part behind, so only the wide string remains.
    EXPECT_EQ(c.getParts().size(), 1u);
}

TEST(ComposedFormattable, ChainsAndSharesParts)
{
    ScopedLocalizationManager scope(Nimbrel::Testing::echoLocalizerHook());
    auto shared = text("s");
    ComposedFormattable c("%0-%1-%2-%3", LocalizationSetup(Strings{"de"}, "ctx"));
    // add and addLocalizable return the object, so calls chain; addLocalizable wraps the key with
    // the composed object's own setup, as checked at 229.
    c.add(shared).add(std::string("t")).add(1).addLocalizable("loc");
    ASSERT_EQ(c.getParts().size(), 4u);
    EXPECT_EQ(c.getParts()[0], shared);
    auto const* localizable = dynamic_cast<LocalizableStringFormattable const*>(c.getParts()[3].get());
    ASSERT_NE(localizable, nullptr);
    EXPECT_EQ(localizable->getSetup(), c.getSetup());
    EXPECT_EQ(c.format(), "s-t-1-loc");

    // The clone is equal and holds the same first part pointer.
    std::unique_ptr<Formattable> copy(c.clone());
    EXPECT_TRUE(*copy == c);
    EXPECT_EQ(dynamic_cast<ComposedFormattable&>(*copy).getParts()[0], shared);
    c.add(std::string("more"));
    // Adding to the original after cloning leaves the clone unchanged, so the two part lists are
    // separate.
    EXPECT_TRUE(*copy != c);
}

TEST(Formattable, EqualityNeedsSameKindAndContent)
{
    LocalizationSetup const setup(std::string("ctx"));
    auto composed = [&](std::shared_ptr<Formattable> part) {
        return std::make_shared<ComposedFormattable>("k", setup, ComposedFormattable::Parts{std::move(part)});
    };
    struct Row {
        char const* name;
        std::shared_ptr<Formattable> a;
        std::shared_ptr<Formattable> b;
        bool equal;
    };
    // Equality needs the same dynamic type: "a" as a plain string differs from "a" as a
    // localizable string, and an errno differs from a Mac error with the same code. A context-only
    // setup equals one built from the same string. It differs from a setup with an empty language
    // list and the same context.
    std::vector<Row> const rows = {
        {"same string", text("a"), text("a"), true},
        {"other string", text("a"), text("b"), false},
        {"string vs localizable", text("a"), std::make_shared<LocalizableStringFormattable>("a", setup), false},
        {"localizable same", std::make_shared<LocalizableStringFormattable>("a", "ctx"),
         std::make_shared<LocalizableStringFormattable>("a", setup), true},
        {"localizable other setup", std::make_shared<LocalizableStringFormattable>("a", "ctx"),
         std::make_shared<LocalizableStringFormattable>("a", LocalizationSetup(Strings{}, "ctx")), false},
        {"composed, parts of other kind", composed(text("w")),
         composed(std::make_shared<LocalizableStringFormattable>("w", setup)),
         false},
        {"composed, equal parts", composed(text("w")),
         composed(text("w")), true},
        {"composed without parts", std::make_shared<ComposedFormattable>("k", setup),
         std::make_shared<ComposedFormattable>("k", "ctx"), true},
        {"composed other key", std::make_shared<ComposedFormattable>("k", setup),
         std::make_shared<ComposedFormattable>("j", setup), false},
        {"errno same", std::make_shared<Unix::ErrnoFormattable>(2), std::make_shared<Unix::ErrnoFormattable>(2), true},
        {"errno vs mac error", std::make_shared<Unix::ErrnoFormattable>(2),
         std::make_shared<MacOS::MacErrorFormattable>(2), false},
        {"mac error other code", std::make_shared<MacOS::MacErrorFormattable>(-43),
         std::make_shared<MacOS::MacErrorFormattable>(-36), false},
    };
    // Each row is checked both ways round and with !=. Its clone must be a separate object equal
    // to the source.
    for (Row const& row : rows) {
        EXPECT_EQ(*row.a == *row.b, row.equal) << row.name;
        EXPECT_EQ(*row.b == *row.a, row.equal) << row.name;
        EXPECT_EQ(*row.a != *row.b, !row.equal) << row.name;
        std::unique_ptr<Formattable> clone(row.a->clone());
        EXPECT_TRUE(*clone == *row.a) << row.name;
        EXPECT_NE(clone.get(), row.a.get());
    }
}

TEST(Formattable, ErrorCodesFormatEmptyForZero)
{
    // A zero code formats as empty text, while other codes get a prefix with the number; plain
    // strings pass UTF-8 bytes through.
    EXPECT_EQ(Unix::ErrnoFormattable(0).format(), "");
    EXPECT_EQ(MacOS::MacErrorFormattable(0).format(), "");
    EXPECT_EQ(Unix::ErrnoFormattable(2).format(), "errno: 2");
    EXPECT_EQ(MacOS::MacErrorFormattable(-43).format(), "Macintosh Error: -43");
    EXPECT_EQ(StringFormattable("x\xC3\xA9").format(), "x\xC3\xA9");
}
