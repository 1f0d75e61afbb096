/*
 * Exercises the plug-in's hosted API through simulated panels. A page sends call events, pumping
 * the panel runtime delivers them and the answers, and each result is checked for its call ID and
 * content. The large table covers malformed, truncated, overly nested and misaddressed calls, and
 * expects every answer to be valid UTF-8 and compact JSON with sorted keys. Other tests cover two
 * panels calling at once, registering the listeners again, incoming panel events and the one event
 * the plug-in sends, the generated script's extension ID, and status messages turned into alerts
 * and log lines.
 */
#include "AIPluginCore/CEPEvents.h"
#include "AIPluginCore/tests/PanelPluginSupport.h"
#include "ExtenderCore/Dispatcher.h"
#include "HostSim/PanelRuntime.h"
#include "HostSim/SimPanel.h"
#include "HostSim/User.h"
#include "SystemCore/UTFSupport.h"
#include "SystemCore/tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace Nimbrel::Testing {
namespace {

using HostSim::PanelRuntime;
using nlohmann::json;

using HostedAPITest = PanelPluginTest;

// Every call that names a usable call ID is answered exactly once, also one that is not JSON but whose call ID
// can be read; the others are not answered at all, and the plug-in goes on answering.
TEST_F(HostedAPITest, AnswersEveryCallThatHasACallIDExactlyOnce)
{
    // One call: its raw text, the extension ID it is addressed to, and what is expected back.
    struct Row {
        char const* what;
        // Nothing here stands for an event sent with no data at all.
        std::optional<std::string> data;
        char const* extensionID;
        std::optional<std::string> answeredAs; // the result's call ID; nothing: no answer
        json expected;                         // the whole result, or only the members to check
    };
    // The escaped byte after "caf" sits in its own ordinary literal, because a raw string would
    // not turn the escape into a byte; the call text as a whole is invalid UTF-8.
    std::string const brokenUTF8Call = R"({"function":"test.echo","callID":"u1","parameters":{"text":"caf)"
                                       "\xC3"
                                       R"("}})";
    // A call with a member of `arrays` nested arrays besides its parameters: its data nests 1 + `arrays` levels.
    auto const nestedCall = [](std::string const& callID, std::size_t arrays) {
        // For example, nestedCall("n1", 2) gives ...,"deep":[[]]}, whose data nests 1 + 2 = 3
        // levels.
        return R"({"function":"test.echo","callID":")" + callID + R"(","parameters":{"text":"a"},"deep":)" +
               std::string(arrays, '[') + std::string(arrays, ']') + "}";
    };
    // The refusal text for any call deeper than the limit, whatever its depth.
    std::string const tooDeep = "the call nests deeper than " + std::to_string(AIPluginCore::HostedAPI::kDeepestData) +
                                " levels";
    // Rows whose call ID is missing, numeric or empty are answered under the function's name
    // instead; a truncated call is answered only if a text call ID can still be read from it, with
    // its escaped quote unescaped. kDeepestData - 1 arrays reach exactly kDeepestData levels and
    // pass, one more is refused, and so is a depth of 300,000. Calls addressed to another
    // extension ID, or to none, get no answer.
    std::vector<Row> const rows{
        {"known function", R"({"function":"test.echo","callID":"c1","parameters":{"text":"Gr\u00fc\u00dfe"}})",
         kAPIExtensionID, "c1", json{{"success", true}, {"text", "Grüße"}}},
        {"unknown function", R"({"function":"test.nothing","callID":"c2"})", kAPIExtensionID, "c2",
         json{{"error", "function not found: test.nothing"}, {"success", false}}},
        {"bad parameters", R"({"function":"test.echo","callID":"c3","parameters":{"text":3}})", kAPIExtensionID,
         "c3", json{{"success", false}, {"error", "Parameter Error: text"}}},
        {"null parameters", R"({"function":"test.echo","callID":"c4","parameters":null})", kAPIExtensionID, "c4",
         json{{"success", false}}},
        {"throws a standard exception", R"({"function":"test.fail","callID":"c5","parameters":{"kind":"std"}})",
         kAPIExtensionID, "c5", json{{"error", "std-Exception: boom"}, {"success", false}}},
        {"throws anything", R"({"function":"test.fail","callID":"c6","parameters":{"kind":"int"}})",
         kAPIExtensionID, "c6", json{{"error", "exception"}, {"success", false}}},
        {"result with invalid UTF-8", R"({"function":"test.broken","callID":"c7"})", kAPIExtensionID, "c7",
         json{{"success", true}, {"text", "caf\xEF\xBF\xBD" "e"}}},
        {"no parameters", R"({"function":"test.echo","callID":"c8"})", kAPIExtensionID, "c8",
         json{{"success", true}, {"text", ""}}},
        {"no call ID", R"({"function":"test.echo","parameters":{"text":"a"}})", kAPIExtensionID, "test.echo",
         json{{"success", true}, {"text", "a"}}},
        {"numeric call ID", R"({"function":"illustrator.getHostInfo","callID":7})", kAPIExtensionID,
         "illustrator.getHostInfo", json{{"success", true}}},
        {"empty call ID", R"({"function":"localization.localizeMany","callID":"","parameters":{"localizeThis":[]}})",
         kAPIExtensionID, "localization.localizeMany", json{{"localized", json::array()}, {"success", true}}},
        {"no function", R"({"callID":"c9"})", kAPIExtensionID, "c9",
         json{{"error", "Parameter Error: function"}, {"success", false}}},
        {"function not a text", R"({"function":42,"callID":"c10"})", kAPIExtensionID, "c10",
         json{{"error", "Parameter Error: function"}, {"success", false}}},
        {"neither function nor call ID", R"({"parameters":{}})", kAPIExtensionID, std::nullopt, {}},
        {"not JSON", "function=test.echo", kAPIExtensionID, std::nullopt, {}},
        {"truncated JSON", R"({"function":"test.echo","callID" : "x\"1")", kAPIExtensionID, "x\"1",
         json{{"error", "the call is no JSON object"}, {"success", false}}},
        {"truncated JSON without a text call ID", R"({"callID":7,"function":"test.echo")", kAPIExtensionID,
         std::nullopt, {}},
        {"truncated JSON with an unended call ID", R"({"function":"test.echo","callID":"x)", kAPIExtensionID,
         std::nullopt, {}},
        {"a JSON array", R"(["test.echo"])", kAPIExtensionID, std::nullopt, {}},
        {"a JSON number", "12", kAPIExtensionID, std::nullopt, {}},
        {"call text with invalid UTF-8", brokenUTF8Call, kAPIExtensionID, "u1",
         json{{"error", "the call is no JSON object"}, {"success", false}}},
        {"data nested as deep as allowed", nestedCall("n1", AIPluginCore::HostedAPI::kDeepestData - 1),
         kAPIExtensionID, "n1", json{{"success", true}, {"text", "a"}}},
        {"data nested a level too deep", nestedCall("n2", AIPluginCore::HostedAPI::kDeepestData),
         kAPIExtensionID, "n2", json{{"error", tooDeep}, {"success", false}}},
        {"data nested 300,000 levels deep", nestedCall("n3", 300'000), kAPIExtensionID, "n3",
         json{{"error", tooDeep}, {"success", false}}},
        {"no data", std::nullopt, kAPIExtensionID, std::nullopt, {}},
        {"another plug-in's API", R"({"function":"test.echo","callID":"x2"})",
         "com.nimbrel.illustrator.NimbrelOther.api", std::nullopt, {}},
        {"no extension ID", R"({"function":"test.echo","callID":"x3"})", nullptr, std::nullopt, {}},
    };
    // One page serves every row, so results accumulate and each row counts from its own starting
    // size.
    HostSim::SimPanel page(kLayersPanelID, kAPIExtensionID);
    std::size_t answered = 0;
    for (Row const& row : rows) {
        std::size_t const before = page.results().size();
        page.sendData(row.data, row.extensionID);
        // Delivers the queued call and any answer before the result list is read.
        PanelRuntime::get().pump();
        // An unanswered row must leave the result count as it was.
        if (!row.answeredAs) {
            EXPECT_EQ(page.results().size(), before) << row.what;
            continue;
        }
        ++answered;
        // Exactly one new result, which is the last one.
        ASSERT_EQ(page.results().size(), before + 1) << row.what;
        auto const& result = page.results().back();
        EXPECT_EQ(result.callID, row.answeredAs) << row.what;
        ASSERT_TRUE(result.data.has_value()) << row.what;
        // Even for the rows with invalid UTF-8 in the call or in the result, the answer text is
        // valid UTF-8.
        EXPECT_TRUE(SystemCore::UTFSupport::isValidUTF8(*result.data)) << row.what;
        // Parsing without exceptions gives a discarded value on bad text, which the object check
        // below then reports.
        auto const parsed = json::parse(*result.data, nullptr, false);
        ASSERT_TRUE(parsed.is_object()) << row.what << ": " << *result.data;
        // nlohmann::json keeps object keys sorted, and dump() without an indent is compact, so
        // equal text means the answer was sent in exactly that form.
        EXPECT_EQ(*result.data, parsed.dump()) << "compact text with sorted keys";
        // Only the members listed in the row are compared, so a row that lists only success leaves
        // the error text unchecked.
        for (auto const& [key, value] : row.expected.items()) EXPECT_EQ(parsed[key], value) << row.what << ": " << key;
    }
    // No row got more than one answer, and none got an answer it should not have.
    EXPECT_EQ(page.results().size(), answered);
    // Results go out with the call ID as application ID, scope 1 and no extension ID.
    for (auto const& event : PanelRuntime::get().getDispatchLog()) {
        if (event.type != AIPluginCore::kCallAPIFunctionResultEventType) continue;
        EXPECT_EQ(event.scope, csxs::event::kEventScope_Application);
        EXPECT_FALSE(event.extensionId.has_value());
    }
    // After all the bad input, the plug-in still answers a plain call.
    EXPECT_EQ(page.call("test.echo", json{{"text", "still here"}}), (json{{"success", true}, {"text", "still here"}}));
}

TEST_F(HostedAPITest, TwoPanelsCallingTheSameFunctionAtOnceGetTheirOwnAnswers)
{
    HostSim::SimPanel layers(kLayersPanelID, kAPIExtensionID);
    HostSim::SimPanel objects(kObjectsPanelID, kAPIExtensionID);
    // Both calls are sent before one pump, so both are pending at once.
    auto const layersCall = layers.send("test.echo", json{{"text", "layers"}});
    auto const objectsCall = objects.send("test.echo", json{{"text", "objects"}});
    PanelRuntime::get().pump();
    EXPECT_EQ(layers.result(layersCall), (json{{"success", true}, {"text", "layers"}}));
    EXPECT_EQ(objects.result(objectsCall), (json{{"success", true}, {"text", "objects"}}));
    // Each panel gets its own answer exactly once.
    EXPECT_EQ(layers.countResults(layersCall), 1u);
    EXPECT_EQ(objects.countResults(objectsCall), 1u);
    // Results are not addressed to one panel: the layers page also receives the objects page's
    // result.
    EXPECT_EQ(layers.countResults(objectsCall), 1u) << "every panel sees every result";
}

TEST_F(HostedAPITest, RegisteringAgainMakesOneFreshDispatcherAndStillAnswersOnce)
{
    // populated is read as it stands: 1 after the fixture's registration and 2 after the one
    // below.
    auto& api = panelPlugin().api();
    auto const* first = api.getDispatcher();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(api.populated, 1);
    // Registering the listeners a second time succeeds.
    EXPECT_EQ(api.registerCSXSEventListeners(), kPlugPlugErrorCode_success);
    EXPECT_EQ(api.populated, 2);
    EXPECT_NE(api.getDispatcher(), nullptr);
    // There is still only one listener for call events, so a call is not answered twice.
    EXPECT_EQ(PanelRuntime::get().getListenerCount(AIPluginCore::kCallAPIFunctionEventType), 1u);
    HostSim::SimPanel page(kLayersPanelID, kAPIExtensionID);
    auto const call = page.send("test.echo", json::object());
    PanelRuntime::get().pump();
    // One answer for the call after registering again.
    EXPECT_EQ(page.countResults(call), 1u);
}

TEST_F(HostedAPITest, PanelEventsNeedTheirApplicationIDAndAnswerNothing)
{
    auto& api = panelPlugin().api();
    auto& runtime = PanelRuntime::get();
    struct Row {
        char const* appId;
        char const* data;
        int notices;
    };
    // Only the plug-in's own event application ID with a known event name counts as a notice, and
    // a missing parameters member still counts. Another or a missing application ID, an unknown or
    // non-text event name, text that is not JSON, and missing data count nothing.
    for (Row const& row : {Row{"Nimbrel-Event", R"({"event":"test.notice","parameters":{}})", 1},
                           Row{"ILST", R"({"event":"test.notice","parameters":{}})", 0},
                           Row{nullptr, R"({"event":"test.notice"})", 0},
                           Row{"Nimbrel-Event", R"({"event":"test.notice"})", 1},
                           Row{"Nimbrel-Event", R"({"event":"test.unknown","parameters":{}})", 0},
                           Row{"Nimbrel-Event", R"({"event":3})", 0},
                           Row{"Nimbrel-Event", "not JSON", 0},
                           Row{"Nimbrel-Event", nullptr, 0}}) {
        int const before = api.notices;
        // Cleared for each row, so the log holds only this row's event.
        runtime.clearDispatchLog();
        csxs::event::Event const event{AIPluginCore::kSendAPIEventEventType, 1, row.appId, kAPIExtensionID, row.data};
        // The event is dispatched as a panel would send it, then delivered by pumping.
        runtime.dispatchEvent(&event);
        runtime.pump();
        EXPECT_EQ(api.notices - before, row.notices) << (row.data ? row.data : "<null>");
        // The dispatched event itself is the only entry: the plug-in sends nothing back.
        EXPECT_EQ(runtime.getDispatchLog().size(), 1u) << "nothing is sent back";
    }

    runtime.clearDispatchLog();
    // The plug-in's own sendEvent goes through the same runtime, with non-ASCII text in a
    // parameter.
    api.sendEvent("test.changed", json{{"name", "Ebene \xC3\xBC" "ber"}, {"count", 2}});
    ASSERT_EQ(runtime.getDispatchLog().size(), 1u);
    auto const& sent = runtime.getDispatchLog()[0];
    EXPECT_EQ(sent.type, AIPluginCore::kSendAPIEventEventType);
    EXPECT_EQ(sent.appId, "Nimbrel-Event");
    EXPECT_FALSE(sent.extensionId.has_value());
    // The data is compact JSON with the event name and its parameters; the keys are sorted, count
    // before name, and the UTF-8 is kept as it is.
    EXPECT_EQ(sent.data, R"({"event":"test.changed","parameters":{"count":2,"name":"Ebene über"}})");
}

TEST_F(HostedAPITest, TheGeneratedScriptAddressesThisAPI)
{
    HostSim::SimPanel page(kLayersPanelID, kAPIExtensionID);
    // The plain script is asked for, because only its extension ID is checked, not its
    // documentation.
    auto const result = page.call("illustrator.getJavaScriptWrapper", json{{"documentation", false}});
    ASSERT_TRUE(result && (*result)["success"] == true);
    // The script must name the extension ID the page sent its call to.
    EXPECT_NE((*result)["javascript"].get<std::string>().find(std::string("extensionID: '") + kAPIExtensionID + "'"),
              std::string::npos);
}

TEST_F(HostedAPITest, StatusMessagesOfAPanelShowOneAlertPerGraveMessage)
{
    HostSim::SimPanel page(kLayersPanelID, kAPIExtensionID);
    // The simulated user collects alerts over the whole test, so each row reads only those added
    // after its starting size.
    auto const& alerts = host.service<HostSim::User>().alerts;
    struct Row {
        json messages;
        bool succeeds;
        std::vector<std::string> alerts; // the texts of the alerts this call shows, in order
    };
    // Only grave severities show an alert: error (also written Error), fatal and severe; info and
    // warning do not, nor do a message without a severity or a null entry. A message without a
    // description shows its type. An entry that is not an object fails the call, and the messages
    // after it are not shown. Identical messages each get their own alert.
    std::vector<Row> const rows{
        {json::array(), true, {}},
        {json::array({{{"type", "OnlyType"}}}), true, {}},
        {json::array({{{"description", "Speichern fehlgeschlagen"}, {"severity", "error"}}}), true,
         {"Speichern fehlgeschlagen"}},
        {json::array({{{"description", "odd"}, {"severity", "Error"}}}), true, {"odd"}},
        {json::array({{{"description", "a"}, {"severity", "error"}},
                      {{"description", "note"}, {"severity", "info"}},
                      nullptr,
                      {{"type", "b"}, {"severity", "fatal"}},
                      {{"description", "c"}, {"severity", "severe"}},
                      {{"description", "careful"}, {"severity", "warning"}}}),
         true, {"a", "b", "c"}},
        {json::array({{{"description", "shown"}, {"severity", "error"}}, "not a message",
                      {{"description", "never"}, {"severity", "error"}}}),
         false, {"shown"}},
        {json(std::vector<json>(3, json{{"description", "again"}, {"severity", "error"}})), true,
         {"again", "again", "again"}},
    };
    for (Row const& row : rows) {
        std::size_t const before = alerts.size();
        auto const result = page.call("illustrator.showStatusMessages", json{{"messages", row.messages}});
        // Every row gets an answer, including the one that fails.
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ((*result)["success"], row.succeeds) << row.messages;
        EXPECT_FALSE(result->contains("messages")) << "the messages go to the plug-in, not back to the panel";
        std::vector<std::string> shown;
        // Only the alerts added by this call are compared, in the order they were shown.
        for (std::size_t i = before; i < alerts.size(); ++i) shown.push_back(alerts[i].text);
        EXPECT_EQ(shown, row.alerts) << row.messages;
    }
}

// The plug-in logs every status message it shows; a text from a panel ending in U+FFFF is logged as it is.
TEST_F(HostedAPITest, AStatusMessageEndingInUFFFFIsShownAndLogged)
{
    HostSim::SimPanel page(kLayersPanelID, kAPIExtensionID);
    // Captures the logger the shown status messages are written to.
    LogCapture const log(log4cxx::Logger::getLogger("com.nimbrel.systemcore"));
    std::string const text = "Fertig \xEF\xBF\xBF";
    auto const result = page.call("illustrator.showStatusMessages",
                                  json{{"messages", json::array({{{"description", text}, {"severity", "error"}}})}});
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ((*result)["success"], true);
    ASSERT_EQ(host.service<HostSim::User>().alerts.size(), 1u);
    // The alert shows the text with its final character unchanged.
    EXPECT_EQ(host.service<HostSim::User>().alerts[0].text, text);
    // The log line is the severity in capitals followed by the text, byte for byte.
    EXPECT_EQ(log.lines(), std::vector<std::string>{"ERROR " + text});
}

} // namespace
} // namespace Nimbrel::Testing
