/*
 * Drives the Sorvanta plug-in's panel API inside the simulated host the way the panel does, by
 * calling functions by name through a dispatcher that the plug-in's hosted API filled. Each test
 * opens documents through host actions, gets the matching SorvantaDocument from the document
 * tracker and compares JSON results; many rows compare the whole result, with its "success" key
 * and, on refusal, its "error" and "messages" keys. Offered actions are checked both in the answer
 * and in the document, which keeps each one under its instance ID so that trevalis.performAction
 * can reach it later. The fixture's constructor and destructor rebuild and empty the process-wide
 * InfoSet catalogue, so each test sees only the six definitions below.
 */
#include "AIPluginCore/DocumentTracker.h"
#include "AIPluginCore/HostedAPI.h"
#include "AIPluginCore/tests/PluginTestSupport.h"
#include "AISorvanta/SorvantaDocument.h"
#include "AISorvanta/SorvantaPlugin.h"
#include "AISorvanta/Trevalis/Actions.h"
#include "AISorvanta/tests/ShippedTexts.h"
#include "ArtMetadata/Info.h"
#include "ArtMetadata/InfoSet.h"
#include "ExtenderCore/Dispatcher.h"
#include "ExtenderCore/Function.h"
#include "HostSim/DocumentActions.h"
#include "HostSim/Documents.h"
#include "HostSim/Fixture.h"
#include "Trevalis/LayerAction.h"
#include "Trevalis/LayerAlert.h"
#include "Trevalis/Report.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Nimbrel::AISorvanta {
namespace {

using nlohmann::json;
using ArtMetadata::ProcessingSteps::Info;
using ArtMetadata::ProcessingSteps::InfoSet;
using Positioning = Info::ArtPositioning;
using Types = Info::ArtTypes;
using Strings = std::vector<std::string>;
using Nimbrel::Trevalis::Alerts::Alert;
namespace Actions = AISorvanta::Trevalis::Actions;

// The catalogue of the tests: each definition shows one condition of the layer operations.
std::vector<Info> definitions()
{
    // The rows of ALayerIsOfferedTheFixesOfItsStepInOrder tie these entries to what is offered. A
    // Strokes entry brings ACT_PS_0003, an Areas entry ACT_PS_0005 and an OffBleedArea entry
    // ACT_PS_0002, in that order. The Structural group puts ACT_PS_0004 first, even for a type
    // missing here. Varnish, with Anywhere and Any, brings nothing.
    return {
        Info("Structural", "Cutting", Positioning::OffBleedArea, Types::Strokes, false),
        Info("White", "Fill", Positioning::Anywhere, Types::Areas, true),
        Info("Varnish", "Spot", Positioning::Anywhere, Types::Any, true),
        Info("Legend", "Lines", Positioning::Anywhere, Types::Strokes, false),
        Info("Positions", "Marks", Positioning::OffBleedArea, Types::Any, false),
        Info("Dimensions", "Areas", Positioning::OffBleedArea, Types::Areas, false),
    };
}

// Builds the fixture form of one layer without art. A null `step` leaves out the "step" key, so
// the layer carries no processing step at all, which is what the "Artwork" rows expect.
json layer(std::string const& name, json const& step)
{
    json form = {{"name", name}, {"art", json::array()}};
    if (!step.is_null()) form["step"] = step;
    return form;
}

// The Sorvanta plug-in started in the simulated host with the catalogue above and the shipped English texts,
// and a dispatcher filled by its panel API controller.
class PanelAPITest : public Testing::PluginInHost {
protected:
    // The order matters here. The allocation hook must be set before startup so that startup makes
    // a SorvantaPlugin through it. The catalogue is rebuilt after startup. The dispatcher is
    // filled last, from the started plug-in's hosted API.
    PanelAPITest()
    {
        Testing::gAllocatePlugin = [](SPMessageData const& data) -> AIPluginCore::Plugin* {
            return new SorvantaPlugin(data);
        };
        EXPECT_EQ(plugin.startup(), kNoErr);
        // The catalogue is made while the plug-in's own (empty) resources are on top: only these definitions.
        InfoSet::resetInstance();
        for (Info const& info : definitions()) EXPECT_TRUE(InfoSet::getInstance().addInfo(info)) << info.getGroup();
        texts = std::make_unique<Testing::ShippedTexts>();
        object()->getHostedAPI()->populateDispatcher("", dispatcher);
    }
    // Closes the host's documents one at a time, always from the front of its order, until none is
    // left. It then drops the texts and empties the catalogue singleton, so the next test's
    // constructor starts from nothing.
    ~PanelAPITest() override
    {
        while (!documents.order().empty()) documents.close(documents.order().front());
        texts.reset();
        InfoSet::resetInstance();
    }

    // Opens a document with the given layers through the host and returns the tracker's current
    // document as a SorvantaDocument. The result is null when no document is current or when the
    // current one is of another class, so each test checks it with ASSERT_NE before use.
    std::shared_ptr<SorvantaDocument> open(json const& layers)
    {
        actions.open(json{{"layers", layers}});
        return std::dynamic_pointer_cast<SorvantaDocument>(object()->getDocumentTracker()->getCurrentDocument());
    }
    // Runs a function as the panel would. Refusals and parameter errors come back as a JSON object
    // with "success" false rather than as exceptions, which lets the tests compare whole results.
    json call(std::string const& function, json const& parameters) const
    {
        return dispatcher.executeFunction(function, parameters, SystemCore::StatusMessage::kError);
    }
    // Asks for the layer operations of one layer, naming the document by the ID the panel knows it
    // by.
    json operationsOf(std::shared_ptr<SorvantaDocument> const& document, std::string const& layerName) const
    {
        return call("processingSteps.layer.getOperationInfo", {{"documentID", document->getID()}, {"layerName", layerName}});
    }

    // Members are built in declaration order, so the host's message scope is open before the
    // actions, the documents service and the constructor body use the host, and it stays open for
    // the whole test.
    HostSim::Host::MessageScope scope{host};
    HostSim::DocumentActions actions{host};
    HostSim::Documents& documents = host.service<HostSim::Documents>();
    std::unique_ptr<Testing::ShippedTexts> texts;
    ExtenderCore::Dispatcher dispatcher;
};

TEST_F(PanelAPITest, TheDispatcherServesEveryGroupOfThePlugin)
{
    // These names together are every group the panel calls on; each must be found in the
    // dispatcher.
    for (char const* name : {"dialog.getModel", "dialog.changeModel", "dialog.doAction", "document.getColorants",
                             "illustrator.getHostInfo", "illustrator.getJavaScriptWrapper", "localization.localize",
                             "localization.localizeMany", "logging.trace.log", "trevalis.getAlertInfo",
                             "trevalis.performAction", "trevalis.performSelector", "trevalis.layer.getAlertInfo",
                             "artMetadata.getProcessingStepGroups", "processingSteps.getOperationInfo",
                             "processingSteps.layer.getOperationInfo"})
        EXPECT_NE(dispatcher.findFunction(name), nullptr) << name;
    // checkSetup must not throw once every group is in.
    EXPECT_NO_THROW(dispatcher.checkSetup());

    // What the generated panel script and the documentation are made of.
    auto const getOperationInfo = dispatcher.findFunction("processingSteps.getOperationInfo");
    auto const layerOperations = dispatcher.findFunction("processingSteps.layer.getOperationInfo");
    ASSERT_NE(getOperationInfo, nullptr);
    ASSERT_NE(layerOperations, nullptr);
    // The documentation lines and signatures are pinned exactly as they stand. Each list opens and
    // closes with an empty line. The layer function's nine lines hold its description at index 1
    // and the artAction note at index 5.
    EXPECT_EQ(getOperationInfo->getDocumentationLines(), (Strings{"", "Perform an action.", ""}));
    ASSERT_EQ(getOperationInfo->getNrOfSignatures(), 1U);
    EXPECT_EQ(getOperationInfo->getSignatures()[0].normalizedText, "string documentID, string actionInstanceID");
    Strings const lines = layerOperations->getDocumentationLines();
    ASSERT_EQ(lines.size(), 9U);
    EXPECT_EQ(lines.front(), "");
    EXPECT_EQ(lines[1], "get information about possible operations that can be performed on a layer.");
    EXPECT_EQ(lines[5], "  <li><i>artAction</i> should be performed by calling the method trevalis.performAction()</li>");
    EXPECT_EQ(lines.back(), "");
    ASSERT_EQ(layerOperations->getNrOfSignatures(), 1U);
    EXPECT_EQ(layerOperations->getSignatures()[0].normalizedText, "string documentID, string layerName");
}

TEST_F(PanelAPITest, ALayerIsOfferedTheFixesOfItsStepInOrder)
{
    // One layer of the shared document: its name, its step in the form the fixture takes, and the
    // action types expected, in the order they are offered.
    struct Row {
        std::string layerName;
        json step;
        Strings types;
    };
    // "Structural, undefined" has a type the catalogue lacks, yet it still gets ACT_PS_0004. An
    // unknown group and a layer without a step are answered with an empty list rather than an
    // error, as the success check below requires.
    std::vector<Row> const rows = {
        {"Die cut", {{"group", "Structural"}, {"type", "Cutting"}}, {"ACT_PS_0004", "ACT_PS_0003", "ACT_PS_0002"}},
        {"Structural, undefined", {{"group", "Structural"}, {"type", "Folding"}}, {"ACT_PS_0004"}},
        {"White ink", {{"group", "White"}, {"type", "Fill"}, {"colorant", "White"}}, {"ACT_PS_0005"}},
        {"Varnish", {{"group", "Varnish"}, {"type", "Spot"}}, {}},
        {"Legend \xC2\xAB" "front\xC2\xBB", {{"group", "Legend"}, {"type", "Lines"}}, {"ACT_PS_0003"}},
        {"Marks", {{"group", "Positions"}, {"type", "Marks"}}, {"ACT_PS_0002"}},
        {"Dimensions", {{"group", "Dimensions"}, {"type", "Areas"}}, {"ACT_PS_0005", "ACT_PS_0002"}},
        {"Unknown group", {{"group", "Embossing"}, {"type", "Deep"}}, {}},
        {"Artwork", nullptr, {}},
    };
    // All rows go into one document, so the lookups by layer name must tell apart the layers of a
    // single document.
    json layers = json::array();
    for (Row const& row : rows) layers.push_back(layer(row.layerName, row.step));
    auto const document = open(layers);
    ASSERT_NE(document, nullptr);

    // The set is shared across all rows, so instance IDs must be unique over every layer of the
    // document, not just within one answer.
    std::set<std::string> instanceIDs;
    for (Row const& row : rows) {
        SCOPED_TRACE(row.layerName);
        json const result = operationsOf(document, row.layerName);
        ASSERT_EQ(result.value("success", false), true) << result.dump();
        // The answer holds exactly two keys, "success" and "operations".
        ASSERT_EQ(result.size(), 2U) << result.dump();
        Strings types;
        for (json const& operation : result.at("operations")) {
            // Each operation holds exactly "type", "instanceID" and "description".
            EXPECT_EQ(operation.size(), 3U) << operation.dump();
            EXPECT_EQ(operation.value("type", ""), "artAction");
            std::string const id = operation.value("instanceID", "");
            EXPECT_TRUE(instanceIDs.insert(id).second) << "instance ID used twice: " << id;
            // The panel runs what it was offered: the document keeps the action under that ID.
            auto const action =
                std::dynamic_pointer_cast<Nimbrel::Trevalis::Actions::LayerAction>(document->getActionFromOperations(id));
            ASSERT_NE(action, nullptr) << "not kept by the document: " << operation.dump();
            EXPECT_EQ(action->getLayerName(), row.layerName);
            types.push_back(action->getType());
            // The description is the shipped English text with the layer name in it.
            std::string const description = operation.value("description", "");
            EXPECT_EQ(description, action->getDescription());
            // The layer name must appear in the description inside double quotes.
            EXPECT_NE(description.find("\"" + row.layerName + "\""), std::string::npos) << description;
            EXPECT_EQ(description.find("NOT LOCALIZED"), std::string::npos) << description;
        }
        // The types are compared as a list, so the order of the offer is part of the contract, for
        // example ACT_PS_0004, ACT_PS_0003, ACT_PS_0002 for "Die cut".
        EXPECT_EQ(types, row.types);
    }
}

// Asking twice for the same layer gives the same three descriptions but new instance IDs each
// time. The document keeps the earlier actions beside the later ones, so a panel that shows an
// older answer can still perform what it shows.
TEST_F(PanelAPITest, EachCallOffersNewActionsAndTheEarlierOnesStayPerformable)
{
    auto const document = open(json::array({layer("Die cut", {{"group", "Structural"}, {"type", "Cutting"}})}));
    ASSERT_NE(document, nullptr);
    json const first = operationsOf(document, "Die cut");
    json const second = operationsOf(document, "Die cut");
    ASSERT_EQ(first.at("operations").size(), 3U) << first.dump();
    ASSERT_EQ(second.at("operations").size(), 3U) << second.dump();
    for (std::size_t i = 0; i < 3; ++i) {
        std::string const earlier = first["operations"][i].value("instanceID", "");
        std::string const later = second["operations"][i].value("instanceID", "");
        EXPECT_NE(earlier, later);
        EXPECT_EQ(first["operations"][i].value("description", ""), second["operations"][i].value("description", ""));
        EXPECT_NE(document->getActionFromOperations(earlier), nullptr);
        EXPECT_NE(document->getActionFromOperations(later), nullptr);
    }
    // trevalis.performAction reaches an offered action through the rules document of the tracked document.
    json const performed = call("trevalis.performAction", {{"documentID", document->getID()},
                                                           {"actionInstanceID", first["operations"][0]["instanceID"]}});
    // A performed action answers exactly {"success": true}. An instance ID that the document does
    // not keep gives "Execution Failure".
    EXPECT_EQ(performed, (json{{"success", true}})) << performed.dump();
    json const unknown = call("trevalis.performAction", {{"documentID", document->getID()}, {"actionInstanceID", "nope"}});
    EXPECT_EQ(unknown.value("error", ""), "Execution Failure") << unknown.dump();
}

// A fix offered for a layer acts on the layer by the name it was offered with, as an alert's fix does: once the
// layers changed, both are refused with the message by which the panel knows that what it shows is out of date,
// and nothing is performed. Layers that end up as they were offered keep the fixes.
TEST_F(PanelAPITest, FixesOfferedBeforeTheLayersChangedAreOutOfDate)
{
    // One case: whose action is taken (the layer's own offer or an alert's), a label for the
    // change, the names the layer is given in turn, and whether the action is still performed.
    struct Row {
        char const* fix;
        char const* change;
        std::vector<char const*> names; // the layer "Die cut" is given each in turn
        bool performed;
    };
    // In "renamed and back" the layer ends with the name it was offered under, after going through
    // "Die line" and back to "Die cut", so its action is still taken.
    std::vector<Row> const rows = {
        {"the layer's own", "none", {}, true},
        {"the layer's own", "renamed", {"Die line"}, false},
        {"the layer's own", "renamed and back", {"Die line", "Die cut"}, true},
        {"an alert's", "renamed", {"Die line"}, false},
    };
    // The art is both filled and stroked. The stroke-only action drops the fill, so whether "fill"
    // is still there after the call shows whether anything was performed.
    json const filled = {{"type", "path"}, {"id", "p"}, {"fill", {{"spot", "Cutting"}}}, {"stroke", {{"spot", "Cutting"}}}};
    for (Row const& row : rows) {
        SCOPED_TRACE(std::string(row.fix) + " fix, layer " + row.change);
        json dieCut = layer("Die cut", {{"group", "Structural"}, {"type", "Cutting"}});
        dieCut["art"] = json::array({filled});
        auto const document = open(json::array({dieCut}));
        ASSERT_NE(document, nullptr);
        std::string fixID;
        // The alert case builds a report by hand. Its one layer alert carries a stroke-only action
        // for "Die cut", and the report is made the document's current report.
        if (std::string(row.fix) == "an alert's") {
            auto const fix = std::make_shared<Actions::SetObjectsInLayerToStrokeOnly>("Die cut");
            auto const alert =
                std::make_shared<Nimbrel::Trevalis::Alerts::LayerAlert>("ALERT_PS_0001", Alert::Severity::Error, "Die cut");
            alert->addAction(fix);
            auto report = std::make_shared<Nimbrel::Trevalis::Report>();
            report->setAlerts({alert});
            document->setCurrentReport(report);
            fixID = fix->getInstanceID();
        } else {
            json const offered = operationsOf(document, "Die cut");
            ASSERT_EQ(offered.at("operations").size(), 3U) << offered.dump();
            // Index 1 of the Cutting offer (ACT_PS_0004, ACT_PS_0003, ACT_PS_0002) is the
            // stroke-only action.
            fixID = offered["operations"][1].value("instanceID", ""); // stroke only
        }
        // The layer is found once, before any rename, so each editLayer call renames that same
        // layer.
        AIDocumentHandle const handle = document->getAIDocumentHandle();
        AILayerHandle const dieLine = actions.findLayer(handle, "Die cut");
        for (char const* name : row.names) actions.editLayer(dieLine, name);

        // Both kinds of action are refused with this same "Report not found" result once the
        // layer's name differs from the one it was offered under.
        json const outOfDate = {{"success", false},
                                {"error", "Execution Failure"},
                                {"messages", {{{"description", "The document has no preflight report now: run the preflight to "
                                                               "see its alerts and fixes"},
                                               {"severity", "error"},
                                               {"type", "Report not found"}}}}};
        json const expected = row.performed ? json{{"success", true}} : outOfDate;
        EXPECT_EQ(call("trevalis.performAction", {{"documentID", document->getID()}, {"actionInstanceID", fixID}}), expected);
        // The only art of the only layer, read back from the host after the call.
        json const art = actions.dump(handle)["layers"][0]["art"][0];
        EXPECT_EQ(art.contains("fill"), !row.performed) << art.dump();
        // Each row's document is closed so that the next row's document opens as the current one.
        actions.close(handle);
    }
}

TEST_F(PanelAPITest, UnknownDocumentsAndLayersFailWithTheirMessage)
{
    auto const document = open(json::array({layer("Die cut", {{"group", "Structural"}, {"type", "Cutting"}})}));
    ASSERT_NE(document, nullptr);
    std::string const id = document->getID();
    struct Row {
        std::string function;
        json parameters;
        json expected; // the whole result
    };
    json const documentMissing = {{"success", false},
                                  {"error", "Execution Failure"},
                                  {"messages", {{{"description", "Document no-such-id not found"},
                                                 {"severity", "error"},
                                                 {"type", "Document not found"}}}}};
    // The first row shows that getOperationInfo with an instance ID that was never offered still
    // succeeds, with nothing else in its result. The last row shows that layer names are compared
    // case-sensitively: "die cut" does not match "Die cut".
    std::vector<Row> const rows = {
        {"processingSteps.getOperationInfo", {{"documentID", id}, {"actionInstanceID", "not offered"}}, {{"success", true}}},
        {"processingSteps.getOperationInfo", {{"documentID", "no-such-id"}, {"actionInstanceID", ""}}, documentMissing},
        {"processingSteps.layer.getOperationInfo", {{"documentID", "no-such-id"}, {"layerName", "Die cut"}}, documentMissing},
        {"processingSteps.layer.getOperationInfo",
         {{"documentID", id}, {"layerName", "die cut"}},
         {{"success", false},
          {"error", "Execution Failure"},
          {"messages", {{{"description", "Layer die cut not found"}, {"severity", "error"}, {"type", "Layer not found"}}}}}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.function + " " + row.parameters.dump());
        EXPECT_EQ(call(row.function, row.parameters), row.expected);
    }
    // Missing or mistyped parameters are the framework's parameter errors.
    for (json const& parameters : {json{{"documentID", id}}, json{{"documentID", id}, {"layerName", 3}}}) {
        json const result = call("processingSteps.layer.getOperationInfo", parameters);
        EXPECT_EQ(result.value("success", true), false) << result.dump();
        // The first parameter set lacks "layerName" and the second gives it as a number. rfind
        // from position 0 matches only at the start, so this checks that "error" begins with
        // "Parameter Error".
        EXPECT_EQ(result.value("error", "").rfind("Parameter Error", 0), 0U) << result.dump();
    }
    // The call above with an ID that was never offered left nothing kept under that ID.
    EXPECT_TRUE(document->getActionFromOperations("not offered") == nullptr);
}

// The host shows the layers of its current document only: a layer of another document exists but cannot be
// reached, which the panel is told as such.
TEST_F(PanelAPITest, ALayerOfADocumentBehindTheCurrentOneIsRefused)
{
    // The second open makes the "Front" document current, which leaves "Die cut" in a document
    // behind it.
    auto const back = open(json::array({layer("Die cut", {{"group", "Structural"}, {"type", "Cutting"}})}));
    auto const front = open(json::array({layer("Front", nullptr)}));
    ASSERT_NE(back, nullptr);
    ASSERT_NE(front, back);
    json const refused = operationsOf(back, "Die cut");
    EXPECT_EQ(refused, (json{{"success", false},
                             {"error", "Execution Failure"},
                             {"messages", {{{"description", "Document " + back->getID() + " is not the current document"},
                                            {"severity", "error"},
                                            {"type", "Document not current"}}}}}));
    // Closing the front of the host's order brings the back document forward. The ASSERT confirms
    // this before the layer is offered the three Cutting actions again.
    documents.close(documents.order().front());
    ASSERT_EQ(object()->getDocumentTracker()->getCurrentDocument(), back);
    EXPECT_EQ(operationsOf(back, "Die cut").at("operations").size(), 3U);
}

TEST_F(PanelAPITest, TheTrevalisGroupFindsOnlyCurrentReports)
{
    auto const back = open(json::array({layer("Back", nullptr)}));
    auto const front = open(json::array({layer("Front", nullptr)}));
    ASSERT_NE(back, nullptr);
    ASSERT_NE(front, nullptr);
    // The reports are made directly and set as each document's current report. An empty report
    // answers with an empty alerts array for the layer "Back".
    auto first = std::make_shared<Nimbrel::Trevalis::Report>();
    auto other = std::make_shared<Nimbrel::Trevalis::Report>();
    std::string const firstID = first->getInstanceID();
    std::string const otherID = other->getInstanceID();
    back->setCurrentReport(first);
    front->setCurrentReport(other);

    auto alertsOf = [this](std::string const& reportID) {
        return call("trevalis.layer.getAlertInfo", {{"reportID", reportID}, {"layerName", "Back"}});
    };
    // Each tracked document's current report is found, whichever document is current.
    EXPECT_EQ(alertsOf(firstID), (json{{"alerts", json::array()}, {"success", true}}));
    EXPECT_EQ(alertsOf(otherID), (json{{"alerts", json::array()}, {"success", true}}));

    // A dropped report is not found any more, neither is one that was never current.
    back->resetCurrentReport();
    json const dropped = alertsOf(firstID);
    EXPECT_EQ(dropped.value("error", ""), "Execution Failure") << dropped.dump();
    ASSERT_EQ(dropped.value("messages", json::array()).size(), 1U) << dropped.dump();
    EXPECT_EQ(dropped["messages"][0].value("description", ""), "Report " + firstID + " not found");
    // A report that was never set as current on any document is refused in the same way, even
    // though it exists.
    EXPECT_EQ(alertsOf(Nimbrel::Trevalis::Report().getInstanceID()).value("error", ""), "Execution Failure");
}

} // namespace
} // namespace Nimbrel::AISorvanta
