/*
 * Checks how EnumerationToString maps text to the values of a three-member enumeration, using a
 * list of names separated by slashes, and how it maps values back to text. set(text) first tries
 * the exact name and then the name with spaces trimmed. When neither matches, it selects the
 * default value. wasFound then reports whether the last value set has a name.
 */
#include "SystemCore/EnumerationToString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Nimbrel::SystemCore::EnumerationToString;

namespace {

enum class Colour { Red, Green, Blue };

} // namespace

TEST(EnumerationToString, SetSelectsByNameThenTrimmedNameElseTheDefault)
{
    struct Row {
        std::string text;
        Colour value;
        bool found;
    };
    for (Row const& row : std::vector<Row>{
             {"Red", Colour::Red, true},
             {"Blue", Colour::Blue, true},
             {"  Green ", Colour::Green, true},
             {"green", Colour::Green, false}, // names are case-sensitive
             {"\tRed", Colour::Green, false}, // only spaces are trimmed
             {"Re d", Colour::Green, false},
             {"", Colour::Green, false},
             {"   ", Colour::Green, false},
         }) {
        EnumerationToString<Colour> colour("Red/Green/Blue", Colour::Green);
        // Setting Blue before each row makes a failed match visible: the object must then hold the
        // default Green, not the Blue it held before.
        colour.set(Colour::Blue);
        EXPECT_EQ(colour.set(row.text), row.found) << '"' << row.text << '"';
        EXPECT_EQ(colour.get(), row.value) << '"' << row.text << '"';
        EXPECT_EQ(colour.wasFound(), row.found) << '"' << row.text << '"';
    }
}

TEST(EnumerationToString, AsStringFallsBackToTheDefaultThenTheFirstNameInNameOrder)
{
    EnumerationToString<Colour> colour("Red/Green/Blue", Colour::Blue);
    EXPECT_EQ(colour.asString(), "Blue"); // the default is selected at first
    EXPECT_FALSE(colour.wasFound());
    colour.set(Colour::Green);
    EXPECT_EQ(colour.asString(), "Green");
    EXPECT_TRUE(colour.wasFound());
    colour.set(static_cast<Colour>(7));
    EXPECT_EQ(colour.asString(), "Blue");
    EXPECT_FALSE(colour.wasFound());

    // A default without a name: the first name in name order, not in value order.
    EnumerationToString<Colour> noDefault("Red/Green/Blue", static_cast<Colour>(-1));
    // Neither 3 nor the default -1 has a name, so asString gives Blue, the name that comes first
    // among Red, Green and Blue when the names are sorted.
    noDefault.set(static_cast<Colour>(3));
    EXPECT_EQ(noDefault.asString(), "Blue");
    // Of two equal names the first value counts.
    EnumerationToString<Colour> twice("Red/Red/Blue", Colour::Blue);
    twice.set("Red");
    EXPECT_EQ(twice.get(), Colour::Red);
}
