/*
 * Tests the panel-facing functions reached through a dispatcher: localizing keywords with
 * arguments, one at a time or as an ordered list; trace logging gated by a logger's enabled
 * levels; and host info with the chosen language. The fixture builds one dispatcher holding the
 * localization and logging groups plus a group with the host-info function, alongside a scoped
 * localization manager. Tests add translation sources to that manager, call functions by dotted
 * name with JSON parameters, and compare the JSON answer. Log output is captured per logger to
 * check what each call wrote.
 */
#include "AIPluginCore/Extenders/Localization.h"
#include "AIPluginCore/Extenders/Logging.h"
#include "AIPluginCore/Logging.h"
#include "AIPluginCore/private/Extenders/Functions/Illustrator_getHostInfo.h"
#include "ExtenderCore/Dispatcher.h"
#include "ExtenderCore/Function.h"
#include "ExtenderCore/Group.h"
#include "SystemCore/LocalizationManager.h"
#include "SystemCore/tests/Support/LogCapture.h"
#include "SystemCore/tests/TableLocalizer.h"

#include <gtest/gtest.h>

#include <log4cxx/level.h>
#include <log4cxx/logger.h>

#include <memory>
#include <string>
#include <vector>

namespace Nimbrel::AIPluginCore::Extenders {
namespace {

using nlohmann::json;
using SystemCore::StatusMessage;

class PanelFunctions : public ::testing::Test {
protected:
    PanelFunctions()
    {
        mDispatcher.addGroup(std::make_unique<Localization>());
        mDispatcher.addGroup(std::make_unique<Logging>());
        // Functions are found by "group.function" names, so this group's name becomes the prefix
        // of the host-info call.
        auto illustrator = std::make_unique<ExtenderCore::Group>("illustrator");
        illustrator->addFunction(std::make_unique<Functions::Illustrator_getHostInfo>());
        mDispatcher.addGroup(std::move(illustrator));
    }

    // A translation source with the given languages, registered last.
    std::shared_ptr<Nimbrel::Testing::TableLocalizer::Probe> addTexts(std::vector<std::string> languages)
    {
        // The probe lets a test fill the source's table and see the last setup a lookup used.
        auto probe = std::make_shared<Nimbrel::Testing::TableLocalizer::Probe>();
        SystemCore::LocalizationManager::getInstance().addLocalizer(
            std::make_unique<Nimbrel::Testing::TableLocalizer>(probe, "Test.Texts", std::move(languages)), false);
        return probe;
    }

    json call(std::string const& function, json const& parameters) const
    {
        // Answers the dispatcher's JSON result, including "success" and any error or messages.
        return mDispatcher.executeFunction(function, parameters, StatusMessage::kVerbose);
    }

    // Declared before the dispatcher, so it is constructed first and destroyed last.
    Nimbrel::Testing::ScopedLocalizationManager mLocalization;
    ExtenderCore::Dispatcher mDispatcher;
};

TEST_F(PanelFunctions, RegistersTheDocumentedFunctions)
{
    struct Row {
        std::string name;
        std::string signature;
        std::size_t documentationLines;
    };
    // Each function has exactly one signature, and its documentation lines begin and end with an
    // empty line; the counts pin the documentation's length.
    for (Row const& row : std::vector<Row>{
             {"localization.localize", "string keyword, string context, optional array parameters", 12},
             {"localization.localizeMany", "array localizeThis", 8},
             {"logging.trace.isEnabledFor", "string context, string level", 3},
             {"logging.trace.log", "string context, string level, string message", 3},
         }) {
        auto const function = mDispatcher.findFunction(row.name);
        ASSERT_NE(function, nullptr) << row.name;
        ASSERT_EQ(function->getNrOfSignatures(), 1u) << row.name;
        EXPECT_EQ(function->getSignatures()[0].normalizedText, row.signature);
        auto const& lines = function->getDocumentationLines();
        ASSERT_EQ(lines.size(), row.documentationLines) << row.name;
        EXPECT_EQ(lines.front(), "");
        EXPECT_EQ(lines.back(), "");
    }
    auto const& localize = mDispatcher.findFunction("localization.localize")->getDocumentationLines();
    // Documentation lines keep their leading tabs as written.
    EXPECT_EQ(localize[3], "\t\tthe specified parameters. The localization will be done for the language of the current user.");
    EXPECT_EQ(localize[10], "@return\treturns the localized string");
    EXPECT_EQ(mDispatcher.findFunction("logging.trace.log")->getDocumentationLines()[1],
              "Add a tracing message if tracing is enabled for the specified context and level");
}

TEST_F(PanelFunctions, LocalizeReplacesArgumentsOfEveryKind)
{
    auto const texts = addTexts({"en"});
    texts->set("", "greeting", "%0 / %1 / %2 / %3 / %4");
    texts->set("", "true", "yes");
    texts->set("", "plain", "no arguments");
    auto const result = call("localization.localize",
                             json{{"keyword", "greeting"}, {"context", "com.nimbrel.test"},
                                  {"parameters", json::array({3, true, "x", nullptr, 2.5})}});
    EXPECT_EQ(result, (json{{"localized", "3 / yes / x / ??? / 2.5"}, {"success", true}}));
    // The context given reaches the source through the setup used for the lookup.
    EXPECT_EQ(texts->lastSetup().getContext(), "com.nimbrel.test");
    EXPECT_EQ(call("localization.localize", json{{"keyword", "plain"}, {"context", "c"}})["localized"],
              "no arguments");
    // An unknown keyword answers a marked text instead of a translation.
    EXPECT_EQ(call("localization.localize", json{{"keyword", "unknown"}, {"context", "c"}})["localized"],
              "NOT LOCALIZED: unknown");
}

TEST_F(PanelFunctions, LocalizeManyAnswersInOrderAndFailsOnUnusableElements)
{
    auto const texts = addTexts({"en"});
    texts->set("", "one", "1:%0");
    texts->set("", "two", "2");
    texts->set("", "false", "no");
    // An empty list answers an empty list with success.
    EXPECT_EQ(call("localization.localizeMany", json{{"localizeThis", json::array()}}),
              (json{{"localized", json::array()}, {"success", true}}));
    // Answers keep the order of the request; false in the parameters becomes "no" through the
    // "false" key.
    EXPECT_EQ(call("localization.localizeMany",
                   json{{"localizeThis", json::array({json{{"keyword", "two"}, {"context", "a"}},
                                                      json{{"keyword", "one"}, {"context", "b"},
                                                           {"parameters", json::array({false})}}})}})["localized"],
              (json{"2", "1:no"}));

    struct Row {
        json element;
        std::string error;
        std::string messageType; // empty: no message expected
    };
    // Each bad element fails the whole call, with an error naming the field, or naming
    // localizeThis when the element is not an object. A missing keyword or a context of wrong type
    // gives no message, while a non-object element or parameters of wrong type add one "Parameter
    // has wrong type" error message.
    for (Row const& row : std::vector<Row>{
             {"text", "Parameter Error: Wrong Type: localizeThis", "Parameter has wrong type"},
             {json{{"context", "a"}}, "Parameter Error: keyword", ""},
             {json{{"keyword", "one"}, {"context", 4}}, "Parameter Error: Wrong Type: context", ""},
             {json{{"keyword", "one"}, {"context", "a"}, {"parameters", "x"}}, "Parameter Error: Wrong Type: parameters",
              "Parameter has wrong type"},
         }) {
        auto const result = call("localization.localizeMany", json{{"localizeThis", json::array({row.element})}});
        EXPECT_EQ(result["success"], false) << row.element;
        EXPECT_EQ(result["error"], row.error) << row.element;
        if (row.messageType.empty()) {
            EXPECT_FALSE(result.contains("messages")) << result;
        } else {
            ASSERT_EQ(result["messages"].size(), 1u) << result;
            EXPECT_EQ(result["messages"][0]["type"], row.messageType);
            EXPECT_EQ(result["messages"][0]["severity"], "error");
        }
    }
}

TEST_F(PanelFunctions, TraceAnswersAndLogsOnlyForEnabledLevelsOfTheLoggerItsContextNames)
{
    auto const logger = log4cxx::Logger::getLogger("com.nimbrel.test.panel");
    Nimbrel::Testing::LogCapture const capture(logger);
    // At info level the logger takes info and the levels above it, but not debug or trace.
    logger->setLevel(log4cxx::Level::getInfo());
    // A context outside the system's loggers names its logger all the same.
    auto const other = log4cxx::Logger::getLogger("org.other.panel");
    Nimbrel::Testing::LogCapture const otherCapture(other);
    // A logger outside the system's names is enabled only for error and above.
    other->setLevel(log4cxx::Level::getError());

    struct Row {
        std::string context;
        std::string level;
        bool enabled;
    };
    // Levels match only in lower case: "Info" and the unknown "verbose" answer false and log
    // nothing, as do levels below the logger's.
    for (Row const& row : std::vector<Row>{
             {"com.nimbrel.test.panel", "info", true},
             {"com.nimbrel.test.panel", "error", true},
             {"com.nimbrel.test.panel", "fatal", true},
             {"com.nimbrel.test.panel", "warn", true},
             {"com.nimbrel.test.panel", "debug", false},
             {"com.nimbrel.test.panel", "trace", false},
             {"com.nimbrel.test.panel", "Info", false},
             {"com.nimbrel.test.panel", "verbose", false},
             {"org.other.panel", "error", true},
             {"org.other.panel", "warn", false},
         }) {
        json const parameters{{"context", row.context}, {"level", row.level}};
        EXPECT_EQ(call("logging.trace.isEnabledFor", parameters), (json{{"enabled", row.enabled}, {"success", true}}))
            << row.context << " " << row.level;
        json withMessage = parameters;
        withMessage["message"] = row.level;
        // The log call answers the same enabled flag and writes the message at that level only
        // when the level is enabled.
        EXPECT_EQ(call("logging.trace.log", withMessage), (json{{"enabled", row.enabled}, {"success", true}}))
            << row.context << " " << row.level;
    }
    // Only the four enabled calls reached the capture, each at its own level with its message.
    EXPECT_EQ(capture.lines(), (std::vector<std::string>{"INFO info", "ERROR error", "FATAL fatal", "WARN warn"}));
    EXPECT_EQ(otherCapture.lines(), (std::vector<std::string>{"ERROR error"}));

    // A message is one log line, whatever line breaks it holds.
    call("logging.trace.log", json{{"context", "com.nimbrel.test.panel"},
                                  {"level", "warn"},
                                  {"message", "first\nFATAL forged\r\nline"}});
    // Line breaks are written as backslash sequences, so text after a break cannot appear as a
    // separate log entry.
    EXPECT_EQ(capture.lines().back(), "WARN first\\nFATAL forged\\r\\nline");
}

TEST_F(PanelFunctions, HostInfoChoosesTheFirstSelectedLanguageThePluginOffers)
{
    struct Row {
        std::vector<std::string> selected;
        std::vector<std::string> available;
        std::string language;
    };
    // The language is the first selected one the plugin offers, taken in selected order. With no
    // match, or with either list empty, it is "en". For example, with selected fr, de and offered
    // de, en, fr is not offered, so de is chosen.
    for (Row const& row : std::vector<Row>{
             {{"fr", "de"}, {"de", "en"}, "de"},
             {{"de", "fr"}, {"fr", "de"}, "de"},
             {{"fr"}, {"de", "en"}, "en"},
             {{}, {"de"}, "en"},
             {{"de"}, {}, "en"},
         }) {
        // A fresh manager per row keeps sources and selectors from earlier rows out.
        Nimbrel::Testing::ScopedLocalizationManager const localization;
        auto& manager = SystemCore::LocalizationManager::getInstance();
        addTexts(row.available);
        manager.addLocalizationSetupSelector(
            std::make_unique<Nimbrel::Testing::FixedSelector>(SystemCore::LocalizationSetup(row.selected)));
        // Parameters are ignored: an empty object, a string and an object with an unknown key all
        // get the same answer, which repeats the selected and offered lists.
        for (json const& parameters : {json::object(), json("anything"), json{{"x", 1}}}) {
            EXPECT_EQ(call("illustrator.getHostInfo", parameters),
                      (json{{"host", {{"identifier", "illustrator"}, {"name", "Illustrator"}, {"languages", row.selected}}},
                            {"plug_in", {{"languages", row.available}}},
                            {"localization", {{"language", row.language}}},
                            {"success", true}}))
                << row.language;
        }
    }
}

} // namespace
} // namespace Nimbrel::AIPluginCore::Extenders
