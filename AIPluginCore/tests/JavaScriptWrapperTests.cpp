/*
 * Tests the generator of the panel-side script. The fixture's documented script must equal a
 * stored golden file, and the function, run through a dispatcher, answers the calling dispatcher's
 * script with or without documentation. Names that are not script identifiers are left out, with
 * one log line each.
 */
#include "AIPluginCore/Logging.h"
#include "AIPluginCore/private/Extenders/Functions/Illustrator_getJavaScriptWrapper.h"
#include "AIPluginCore/tests/ScriptFixture.h"
#include "ExtenderCore/Dispatcher.h"
#include "ExtenderCore/Group.h"
#include "SystemCore/tests/Support/LogCapture.h"
#include "SystemCore/tests/Support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Nimbrel::AIPluginCore::Extenders::Functions {
namespace {

using nlohmann::json;

// The whole text for the fixture, byte for byte. After a deliberate change of the script, regenerate the file
// with the GenerateScriptFixture program ("documented") and review the difference.
TEST(JavaScriptWrapper, FixtureScriptMatchesTheGoldenText)
{
    auto const dispatcher = Testing::makeScriptFixture();
    // Read as raw bytes, so any difference in whitespace or line endings fails the comparison.
    auto const expected =
        Nimbrel::Testing::readFileBytes(std::string(AIPLUGINCORE_TEST_DATA) + "/JavaScriptWrapper-fixture.js");
    // Documentation is on, matching how the golden file is made.
    EXPECT_EQ(Illustrator_getJavaScriptWrapper::generate(*dispatcher, Testing::kScriptFixturePluginName, true),
              expected);
}

TEST(JavaScriptWrapper, AnswersTheScriptOfTheCallingDispatcher)
{
    // A dispatcher holding only this function, under the group illustrator, for the plug-in name
    // NimbrelSorvanta.
    ExtenderCore::Dispatcher dispatcher;
    auto group = std::make_unique<ExtenderCore::Group>("illustrator");
    group->addFunction(std::make_unique<Illustrator_getJavaScriptWrapper>("NimbrelSorvanta"));
    dispatcher.addGroup(std::move(group));

    // Empty parameters give the documented script.
    auto const documented = dispatcher.executeFunction("illustrator.getJavaScriptWrapper", json::object(),
                                                       SystemCore::StatusMessage::kWarning);
    ASSERT_EQ(documented["success"], true) << documented.dump();
    auto const& text = documented["javascript"].get_ref<std::string const&>();
    EXPECT_NE(text.find("/**\n *\t\n *\tGet the javascript wrapper to call nimbrel functions as native javascript "
                        "functions\n *\t\n"),
              std::string::npos);
    // The function is written under its own name and as positional variants, 0 without arguments
    // and 1A with one; the extension ID is built from the plug-in name.
    for (auto const* name : {"getJavaScriptWrapper = function(parameters)", "getJavaScriptWrapper0 = function()",
                             "getJavaScriptWrapper1A = function(documentation)",
                             "'com.nimbrel.illustrator.NimbrelSorvanta.api'"})
        EXPECT_NE(text.find(name), std::string::npos) << name;

    auto const plain = dispatcher.executeFunction("illustrator.getJavaScriptWrapper", json{{"documentation", false}},
                                                  SystemCore::StatusMessage::kWarning);
    ASSERT_EQ(plain["success"], true);
    EXPECT_EQ(plain["javascript"].get<std::string>().find("/**"), std::string::npos);
    // Answering through the dispatcher gives the same text as generating directly for that
    // dispatcher.
    EXPECT_EQ(plain["javascript"],
              Illustrator_getJavaScriptWrapper::generate(dispatcher, "NimbrelSorvanta", false));

    // A documentation value that is not a boolean is refused, and no script is answered.
    auto const refused = dispatcher.executeFunction("illustrator.getJavaScriptWrapper",
                                                    json{{"documentation", "no"}}, SystemCore::StatusMessage::kWarning);
    EXPECT_EQ(refused["success"], false);
    EXPECT_FALSE(refused.contains("javascript"));
}

TEST(JavaScriptWrapper, LeavesOutNamesThatAreNotScriptIdentifiers)
{
    auto const dispatcher = Testing::makeHostileScriptFixture();
    Nimbrel::Testing::LogCapture const log(getLogger());
    auto const text = Illustrator_getJavaScriptWrapper::generate(*dispatcher, "Nimbrel", true);

    // Names that pass are written, including a positional variant with ten arguments.
    for (auto const* written : {"nimbrel_aiplugin_document.prototype.positional = ", ".prototype.positional1A = ",
                                ".prototype.wide10A = function(p0, p1, p2, p3, p4, p5, p6, p7, p8, p9)",
                                "nimbrel_aiplugin_a_b.prototype.g = ", "window.nimbrel.a.b = "})
        EXPECT_NE(text.find(written), std::string::npos) << written;
    // These names leave no trace anywhere in the text.
    for (auto const* leftOut : {"'delete.", "bad-name", "it's", "prototype.new", "positional2", "'defer.h",
                                "'a_b.f", "*/ alert("})
        EXPECT_EQ(text.find(leftOut), std::string::npos) << leftOut;
    // The text that tried to end its comment is still there, unable to.
    EXPECT_NE(text.find(" *\t* / alert('out of the comment'); /*\n"), std::string::npos);
    // One line for each of the four groups, the two functions and the two positional variants left out.
    EXPECT_EQ(log.lines().size(), 8u);
}

} // namespace
} // namespace Nimbrel::AIPluginCore::Extenders::Functions
