/*
 * Tests for ConsoleMessages, which prints each added status message either to standard output or
 * to a shared Console. Each line starts with a prefix for its severity, messages are filtered by a
 * minimum severity, and on a terminal a message is kept off the progress line. The helpers
 * register identity translations for the prefix keys, build a message from a plain int severity,
 * and capture what a single addMessage call prints.
 */
#include "CommandLineTools/ConsoleMessages.h"

#include "CommandLineTools/ArgumentList.h"
#include "CommandLineTools/ConsoleProgress.h"
#include "CommandLineTools/tests/ConsoleOutput.h"
#include "SystemCore/JSONMemoryLocalizer.h"
#include "SystemCore/LocalizationManager.h"
#include "SystemCore/StringFormattable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Nimbrel::CommandLineTools {
namespace {

using SystemCore::StatusMessage;

// The program registers the English prefixes at start; a test does the same for the user's languages.
void registerPrefixes()
{
    nlohmann::json texts = nlohmann::json::object();
    // Each prefix key translates to itself, so the expected output is the English key with %0
    // replaced. It is registered under every selected language, so the lookup succeeds whichever
    // language the manager picks.
    for (char const* key : {"FATAL ERROR: %0", "SEVERE ERROR: %0", "ERROR: %0", "WARNING: %0", "INFO: %0", "%0"})
        texts[key] = key;
    nlohmann::json table = nlohmann::json::object();
    for (auto const& language : SystemCore::LocalizationManager::getInstance().getSelectedLanguages())
        table[language] = texts;
    SystemCore::Localizers::JSONMemoryLocalizer::addMemoryToLocalizerManagerInstance(kLocalizationContext, table);
}

std::shared_ptr<StatusMessage> message(int severity, std::string const& text)
{
    // The int is cast without a range check, which lets a test pass -1; the cases expect -1 to
    // print with the "ERROR: " prefix.
    return std::make_shared<StatusMessage>(static_cast<StatusMessage::Severity>(severity), "Type",
                                           std::make_shared<SystemCore::StringFormattable>(text));
}

std::string printed(ConsoleMessages& console, std::shared_ptr<StatusMessage> const& added)
{
    // The capture covers only this one addMessage call, so each comparison sees exactly one
    // message's output.
    testing::internal::CaptureStdout();
    console.addMessage(added);
    return testing::internal::GetCapturedStdout();
}

TEST(ConsoleMessages, PrefixesEachLineBySeverity)
{
    registerPrefixes();
    struct Case {
        int severity;
        std::string line;
    };
    // Severities 0 to 4 each map to a prefix, 5 prints the bare text, and the out-of-range -1
    // falls back to "ERROR: ".
    std::vector<Case> const cases = {
        {0, "FATAL ERROR: boom\n"}, {1, "SEVERE ERROR: boom\n"}, {2, "ERROR: boom\n"}, {3, "WARNING: boom\n"},
        {4, "INFO: boom\n"},        {5, "boom\n"},                {-1, "ERROR: boom\n"},
    };
    ConsoleMessages console(StatusMessage::kVerbose);
    for (auto const& c : cases) EXPECT_EQ(printed(console, message(c.severity, "boom")), c.line) << c.severity;
    // With every message printed, the test expects the console to keep none of them.
    EXPECT_TRUE(console.getMessages().empty());
}

TEST(ConsoleMessages, PrintsOnlyUpToTheMinimumSeverity)
{
    registerPrefixes();
    ConsoleMessages console(StatusMessage::kWarning);
    // With kWarning (3) as the minimum, severity 4 is above it and prints nothing; lowering the
    // minimum to kVerbose later lets the same message through.
    EXPECT_EQ(printed(console, message(4, "detail")), "");
    EXPECT_EQ(printed(console, message(3, "careful")), "WARNING: careful\n");
    console.setMinimumSeverityForPrint(StatusMessage::kVerbose);
    EXPECT_EQ(printed(console, message(4, "detail")), "INFO: detail\n");
    // A null message prints nothing, while a message without a description still prints its prefix
    // with an empty %0.
    EXPECT_EQ(printed(console, nullptr), "");
    auto const withoutDescription = std::make_shared<StatusMessage>(StatusMessage::kWarning, "Type", nullptr);
    EXPECT_EQ(printed(console, withoutDescription), "WARNING: \n");
}

TEST(ConsoleMessages, PrintsLocalizableMessagesWhenTheHelperFinishes)
{
    registerPrefixes();
    ConsoleMessages console(StatusMessage::kWarning);
    testing::internal::CaptureStdout();
    // No translation is registered for this key in this test, so the manager's fallback text shows.
    console.addLocalizableMessage(StatusMessage::kError, "Odd", "Odd %0", "com.nimbrel.test")->add("thing");
    // The expected line already contains "thing" from add(), so the message is printed only after
    // the returned helper has received its arguments.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: NOT LOCALIZED: Odd thing\n");
}

TEST(ConsoleMessages, NeverShareALineWithTheProgressOfTheSameConsole)
{
    registerPrefixes();
    // This is the 21-character progress line that begin() draws at 0%.
    std::string const line = "Processed :  0.00%   ";
    struct Case {
        bool terminal;
        std::string expected;
    };
    Case const cases[] = {
        {true, std::string(21, ' ') + "\rWARNING: No commands found\n" + line + "\r"},
        {false, "WARNING: No commands found\n"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.terminal ? "terminal" : "file");
        Testing::ConsoleOutput out(c.terminal);
        ConsoleProgress progress(false, out.console);
        ConsoleMessages console(StatusMessage::kWarning, out.console);
        progress.begin();
        // This discards the output of begin(), so only what addMessage writes is compared.
        out.take();
        console.addMessage(message(3, "No commands found"));
        EXPECT_EQ(out.take(), c.expected);
    }
}

} // namespace
} // namespace Nimbrel::CommandLineTools
