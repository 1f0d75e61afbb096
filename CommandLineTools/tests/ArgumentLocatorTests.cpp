/*
 * Tests the argument locators on small argument lists. They check how command words split the
 * line, and how single and repeated options are found in attached and separate form. They also
 * check which arguments count as positional and which options each part receives. Table-driven
 * tests run one locator per row and label failures with the row's arguments.
 */
#include "CommandLineTools/Adaptor.h"
#include "CommandLineTools/ArgumentList.h"
#include "CommandLineTools/CommandLocator.h"
#include "CommandLineTools/DirectArgumentLocator.h"
#include "CommandLineTools/MultiOptionLocator.h"
#include "CommandLineTools/OptionLocator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Nimbrel::CommandLineTools {
namespace {

using Strings = std::vector<std::string>;

TEST(ArgumentList, TakesProgramNameFromFirstEntry)
{
    char program[] = "/bin/tool";
    char first[] = "-verbose";
    char second[] = "a.pdf";
    char* argv[] = {program, first, second, nullptr};
    // The count includes the program name, which the list takes from argv[0]. A list built from
    // strings has an empty program name.
    ArgumentList const list(3, argv);
    EXPECT_EQ(list.getProgramName(), "/bin/tool");
    EXPECT_EQ(list.getAllArguments(), (Strings{"-verbose", "a.pdf"}));
    EXPECT_EQ(ArgumentList(Strings{"x"}).getProgramName(), "");
}

TEST(CommandLocator, SplitsTwoCommandsAndKeepsGlobalOptions)
{
    ArgumentList const list(
        Strings{"-verbose", "SorvantaToPDF", "-commands=c.json", "a.pdf", "SorvantaToPDF", "b.pdf"});
    CommandLocator const locator(list, "SorvantaToPDF");
    ASSERT_EQ(locator.getNrOfCommands(), 2u);
    EXPECT_EQ(locator.getName(0), "SorvantaToPDF");
    // Command words sit at 1 and 4, so command 0 gets "-verbose" and arguments 2 to 3, and command
    // 1 gets "-verbose" and argument 5.
    EXPECT_EQ(locator.getArgumentList(0).getAllArguments(), (Strings{"-verbose", "-commands=c.json", "a.pdf"}));
    EXPECT_EQ(locator.getArgumentList(1).getAllArguments(), (Strings{"-verbose", "b.pdf"}));
    EXPECT_EQ(locator.getArgumentList().getAllArguments(), (Strings{"-verbose"}));
    EXPECT_EQ(locator.getName(2), "");
    EXPECT_TRUE(locator.getArgumentList(2).getAllArguments().empty());
}

TEST(CommandLocator, DropsPlainAndEmptyArgumentsOutsideCommands)
{
    ArgumentList const list(Strings{"stray.pdf", "", "-g", "Run", "", "-x", "a", "Other", "b"});
    CommandLocator locator(list, "Run/Other");
    ASSERT_EQ(locator.getNrOfCommands(), 2u);
    // "stray.pdf" before the first command is dropped, as are both empty strings; "-g" is the only
    // global option.
    EXPECT_EQ(locator.getArgumentList(0).getAllArguments(), (Strings{"-g", "-x", "a"}));
    EXPECT_EQ(locator.getName(1), "Other");
    EXPECT_EQ(locator.getArgumentList(1).getAllArguments(), (Strings{"-g", "b"}));

    // Without any command word the global list is every option of the line, and no command has arguments.
    ArgumentList const none(Strings{"-a", "x", "", "-b"});
    CommandLocator const noCommand(none, "Run");
    EXPECT_EQ(noCommand.getNrOfCommands(), 0u);
    EXPECT_EQ(noCommand.getArgumentList().getAllArguments(), (Strings{"-a", "-b"}));
    EXPECT_TRUE(noCommand.getArgumentList(0).getAllArguments().empty());
}

TEST(CommandLocator, MatchesCaseSensitivelyAndLocatesAgainAfterAddCommand)
{
    ArgumentList const list(Strings{"sorvantatopdf", "Run", "x"});
    CommandLocator locator(list, "SorvantaToPDF");
    // "sorvantatopdf" differs only in case, so no command is found until "Run" is added.
    EXPECT_EQ(locator.getNrOfCommands(), 0u);
    locator.addCommand("Run");
    ASSERT_EQ(locator.getNrOfCommands(), 1u);
    EXPECT_EQ(locator.getArgumentList(0).getAllArguments(), (Strings{"x"}));
}

// One table row: the arguments, the slash-separated names, and the expected found flag and value.
struct OptionCase {
    Strings arguments;
    std::string names;
    bool found;
    std::string value;
};

TEST(OptionLocator, AttachedFormsAndLastOccurrence)
{
    // Rows cover both separators, the bare name, an empty value, and prefixes that do not end at
    // the name. They also cover case, the last of several occurrences, values holding separators,
    // a second name, and an argument without "-".
    std::vector<OptionCase> const cases = {
        {{"-commands=c.json"}, "-commands", true, "c.json"},
        {{"-commands:c.json"}, "-commands", true, "c.json"},
        {{"-commands"}, "-commands", true, ""},
        {{"-commands="}, "-commands", true, ""},
        {{"-commandsx=c.json"}, "-commands", false, ""},
        {{"-command=c.json"}, "-commands", false, ""},
        {{"-COMMANDS=c.json"}, "-commands", false, ""},
        {{"-commands=a", "x", "-commands:b"}, "-commands", true, "b"},
        {{"-commands=a=b:c"}, "-commands", true, "a=b:c"},
        {{"-v"}, "-verbose/-v", true, ""},
        {{"-verbose=yes"}, "-verbose/-v", true, "yes"},
        {{"commands=c.json"}, "-commands", false, ""},
        {{}, "-commands", false, ""},
    };
    for (auto const& c : cases) {
        ArgumentList const list(c.arguments);
        OptionLocator const locator(list, c.names, OptionLocator::kAttached);
        std::string const label = c.arguments.empty() ? "(none)" : c.arguments.front();
        EXPECT_EQ(locator.hasOption(), c.found) << label;
        EXPECT_EQ(locator.getValue(), c.value) << label;
    }
}

TEST(OptionLocator, DisableNamesSwitchOffUntilALaterOccurrence)
{
    // The names field is not read here: every row uses "-log" with disable name "-nolog", and the
    // later of the two decides.
    std::vector<OptionCase> const cases = {
        {{"-log=a", "-nolog"}, "", false, ""},
        {{"-log=a", "-nolog", "-log=b"}, "", true, "b"},
        {{"-nolog", "-log"}, "", true, ""},
    };
    for (auto const& c : cases) {
        ArgumentList const list(c.arguments);
        OptionLocator const locator(list, "-log", "-nolog", OptionLocator::kAttached);
        EXPECT_EQ(locator.hasOption(), c.found) << c.arguments.back();
        EXPECT_EQ(locator.getValue(), c.value) << c.arguments.back();
    }
}

TEST(OptionLocator, SeparateFormTakesTheNextArgumentUnlessItIsAnOption)
{
    // In separate form "-commands=c.json" is no occurrence, since the argument must equal the
    // name.
    std::vector<OptionCase> const cases = {
        {{"-commands", "c.json", "a.pdf"}, "-commands", true, "c.json"},
        {{"-commands", "-verbose"}, "-commands", true, ""},
        {{"-commands"}, "-commands", true, ""},
        {{"-commands=c.json"}, "-commands", false, ""},
        {{"-commands", "a", "-commands", "b"}, "-commands", true, "b"},
    };
    for (auto const& c : cases) {
        ArgumentList const list(c.arguments);
        OptionLocator const locator(list, c.names, OptionLocator::kSeparate);
        EXPECT_EQ(locator.hasOption(), c.found) << c.arguments.front() << " " << c.arguments.size();
        EXPECT_EQ(locator.getValue(), c.value) << c.arguments.front() << " " << c.arguments.size();
    }
    // A consumed value is not looked at as an option name again.
    ArgumentList const consumed(Strings{"-a", "b", "-nob"});
    // "-a" takes "b" as its value, and the later "-nob" switches it off.
    EXPECT_FALSE(OptionLocator(consumed, "-a", "-nob", OptionLocator::kSeparate).hasOption());
    ArgumentList const valueIsDisable(Strings{"-a", "off"});
    // "-a" takes "off" as its value, and that consumed value still matches the disable name.
    EXPECT_FALSE(OptionLocator(valueIsDisable, "-a", "off", OptionLocator::kSeparate).hasOption());
}

TEST(OptionLocator, LocatesAgainAfterANameIsAdded)
{
    ArgumentList const list(Strings{"-x=1", "-y=2"});
    OptionLocator locator(list, "-y", OptionLocator::kAttached);
    EXPECT_EQ(locator.getValue(), "2");
    locator.addOption("-x"); // both names now match; the last occurrence wins
    EXPECT_EQ(locator.getValue(), "2");
    // "-y=2" matches "-y" first and then the disable name in the same step, so the option ends
    // off.
    locator.addDisableOption("-y=2");
    EXPECT_FALSE(locator.hasOption());
}

TEST(MultiOptionLocator, KeepsEveryValueInArgumentOrder)
{
    ArgumentList const list(Strings{"-i=a", "x", "-i", "-include:b", "-ix=c", "-i:"});
    MultiOptionLocator locator(list, "-i");
    // The matches are "-i=a", "-i" and "-i:". "-include:b" and "-ix=c" continue the name with
    // other characters.
    ASSERT_EQ(locator.getNrOfValues(), 3u);
    EXPECT_EQ(locator.getValue(0), "a");
    EXPECT_EQ(locator.getValue(1), "");
    EXPECT_EQ(locator.getValue(2), "");
    // An index past the end gives an empty string, like the empty values at indexes 1 and 2.
    EXPECT_EQ(locator.getValue(3), "");
    locator.addOption("-include");
    // With "-include" added the scan runs again, and "b" takes its place in argument order.
    EXPECT_EQ(Adaptor(locator).getValues(), (Strings{"a", "", "b", ""}));
}

TEST(DirectArgumentLocator, FindsPositionalArgumentsWithTheOptionsBeforeThem)
{
    ArgumentList const list(Strings{"-verbose", "a.pdf", "", "-commands=c.json", "b/", "-"});
    DirectArgumentLocator const locator(list);
    // The empty string and the lone "-" are not positional; "b/" is.
    ASSERT_EQ(locator.getNrOfArguments(), 2u);
    EXPECT_EQ(locator.getValue(0), "a.pdf");
    EXPECT_EQ(locator.getValue(1), "b/");
    EXPECT_EQ(locator.getValue(2), "");
    EXPECT_EQ(locator.getArgumentList(0).getAllArguments(), (Strings{"-verbose"}));
    EXPECT_EQ(locator.getArgumentList(1).getAllArguments(), (Strings{"-verbose", "-commands=c.json"}));
    EXPECT_TRUE(locator.getArgumentList(2).getAllArguments().empty());
}

TEST(Adaptor, OptionGivesOneValueOnlyWhenInForce)
{
    ArgumentList const list(Strings{"-commands", "a.pdf"});
    // A found option without a value yields one empty value; an absent one yields none.
    EXPECT_EQ(Adaptor(OptionLocator(list, "-commands", OptionLocator::kAttached)).getValues(), (Strings{""}));
    Adaptor const absent(OptionLocator(list, "-logconfig", OptionLocator::kAttached));
    EXPECT_FALSE(absent.hasValues());
    EXPECT_EQ(Adaptor(DirectArgumentLocator(list)).getValues(), (Strings{"a.pdf"}));
}

} // namespace
} // namespace Nimbrel::CommandLineTools
