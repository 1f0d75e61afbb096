/*
 * Drives the processing-steps layers panel inside a simulated host and checks both what the panel
 * pushes and what it does to the documents. The fixture opens a document and the panel together,
 * then records how many pushes had been sent, so newPushes counts only the pushes caused by the
 * test itself. setReport attaches a preflight report to the current document, which lets a test
 * see whether a change drops or keeps that report. The tests cover opening the panel, step
 * changes, the three actions, refusals, report severities, selection and layer notifications.
 */
#include "AISorvanta/tests/WindowsInHost.h"

#include "ArtMetadata/Info.h"
#include "ExtenderCore/Exceptions.h"
#include "SystemCore/Exceptions.h"
#include "HostSim/Documents.h"
#include "HostSim/PanelRuntime.h"
#include "Trevalis/LayerAlert.h"
#include "Trevalis/Report.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Nimbrel::Testing {
namespace {

using nlohmann::json;
using Strings = std::vector<std::string>;
using Nimbrel::Trevalis::Alerts::Alert;

// Two layers named "Die" (the first with a step that has a colorant, the second with one whose definition has
// none), a layer without a step, and a legend layer that stores a colorant its definition does not have.
json const kLayersForm = {
    {"page", {200, 200}},
    {"artboards", {{{"name", "Front"}, {"rect", {0, 200, 200, 0}}}}},
    {"layers",
     {{{"name", "Die"}, {"step", {{"group", "Structural"}, {"type", "Cutting"}, {"colorant", "Cutting"}}}},
      {{"name", "Die"}, {"step", {{"group", "Legend"}, {"type", "Text"}}}},
      {{"name", "Plain"}},
      {{"name", "Notes"}, {"step", {{"group", "Legend"}, {"type", "Text"}, {"colorant", "Stray"}}}}}}};

class ProcessingStepsWindowTest : public WindowsInHost {
protected:
    // Opens the layers document and the layer panel; the push of the opening is forgotten.
    AIDocumentHandle openDocumentAndPanel(json const& form = kLayersForm)
    {
        // The document is opened before the panel, so the panel's first push already describes it;
        // that push is counted into pushesBefore and later ignored.
        AIDocumentHandle const document = actions.open(form);
        openLayersPanel();
        pushesBefore = layersPushes().size();
        return document;
    }
    // Only meaningful after openDocumentAndPanel; until then pushesBefore is 0 and every push is
    // counted.
    std::size_t newPushes() { return layersPushes().size() - pushesBefore; }
    // Reads the model part of the most recent push, so at least one push must have been sent.
    json lastPush() { return layersPushes().back()["data"]["model"]; }
    // Gives the current document a report whose alerts rate layers with these severities.
    void setReport(std::vector<std::pair<std::string, Alert::Severity>> const& ratings)
    {
        // One LayerAlert per pair, all sharing one alert code, so a layer rated twice gets two
        // alerts. An empty list gives a report with no alerts at all, which the selection test
        // treats as "Ok".
        Nimbrel::Trevalis::Alerts::AlertList alerts;
        for (auto const& [layer, severity] : ratings)
            alerts.push_back(std::make_shared<Nimbrel::Trevalis::Alerts::LayerAlert>("ALERT_PS_0001", severity, layer));
        auto report = std::make_shared<Nimbrel::Trevalis::Report>();
        report->setAlerts(alerts);
        currentDocument()->setCurrentReport(report);
    }

    std::size_t pushesBefore = 0;
};

// True when the model, or any of its layer entries, has a "preflight" key. A dropped report must
// leave no rating anywhere in the model.
bool anyPreflightKey(json const& model)
{
    if (model.contains("preflight")) return true;
    for (json const& layer : model["layers"])
        if (layer.contains("preflight")) return true;
    return false;
}

// Each row checks the model pushed when the panel page becomes ready. With two layers named "Die",
// only the first one appears. A layer without step shows an empty group and type. A stored
// colorant is shown even when its definition has none, and "hasColorant" is true only when some
// layer stores a colorant.
TEST_F(ProcessingStepsWindowTest, OpeningThePanelPushesTheModelOfTheCurrentDocument)
{
    struct Row {
        char const* name;
        json form; // null: no document
        json expected; // without "documentID"
    };
    std::vector<Row> const rows = {
        {"no document", nullptr, {{"document", {{"valid", false}}}}},
        {"duplicate names give one entry, made from the first layer",
         kLayersForm,
         {{"document", {{"valid", true}}},
          {"hasColorant", true},
          {"layers",
           {{{"name", "Die"},
             {"processingSteps", {{"group", "Structural"}, {"type", "Cutting"}, {"colorant", "Cutting"}}}},
            {{"name", "Plain"}, {"processingSteps", {{"group", ""}, {"type", ""}}}},
            {{"name", "Notes"}, {"processingSteps", {{"group", "Legend"}, {"type", "Text"}, {"colorant", "Stray"}}}}}}}},
        {"no colorant anywhere",
         {{"layers",
           {{{"name", "Die"}, {"step", {{"group", "Structural"}, {"type", "Cutting"}}}}, {{"name", "Plain"}}}}},
         {{"document", {{"valid", true}}},
          {"hasColorant", false},
          {"layers",
           {{{"name", "Die"}, {"processingSteps", {{"group", "Structural"}, {"type", "Cutting"}}}},
            {{"name", "Plain"}, {"processingSteps", {{"group", ""}, {"type", ""}}}}}}}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        // Every open document is closed first, so a row sees only its own form, or none at all.
        auto& documents = host.service<HostSim::Documents>();
        while (!documents.order().empty()) actions.close(reinterpret_cast<AIDocumentHandle>(documents.order().front()));
        if (!row.form.is_null()) actions.open(row.form);
        std::size_t const before = layersPushes().size();
        // The page signals that it is ready, which makes the window push its model.
        layersPage->ready();
        json expected = row.expected;
        // The document ID is known only after opening, so it is added to the expected model here,
        // and only when there is a document.
        if (!row.form.is_null()) expected["documentID"] = currentDocument()->getID();
        ASSERT_GT(layersPushes().size(), before);
        EXPECT_EQ(lastPush(), expected);
        EXPECT_EQ(layersWindow().getModel(), expected);
        // Unloading makes the window not ready, so the next row's ready() pushes again instead of
        // being ignored.
        layersWindow().unloadExtension();
        ASSERT_FALSE(layersWindow().isWindowReady());
    }
}

// Each row sends one change and compares the stored step of a single layer afterwards. Moving to
// another group takes that group's defaults: Legend gives Text with no colorant, and an unknown
// group gives an empty type. Changing the type keeps the colorant. Setting a colorant on Notes,
// whose definition has none, stores no colorant and drops the stray one. A change that changes
// nothing neither pushes nor drops the report.
TEST_F(ProcessingStepsWindowTest, StepChangesFollowTheDefinitions)
{
    struct Row {
        char const* change;
        json parameters;
        std::size_t layer;  // the index of the layer that should change
        json stored;        // its stored step afterwards (null: unchanged)
        Strings messages;
    };
    // A null json marks a row whose document must stay exactly as it was.
    json const unchanged;
    std::vector<Row> const rows = {
        {"setProcessingStepsGroup", {{"layerName", "Die"}, {"group", "Structural"}}, 0, unchanged, {}},
        {"setProcessingStepsGroup", {{"layerName", "Die"}, {"group", "Legend"}}, 0,
         {{"group", "Legend"}, {"type", "Text"}}, {}},
        {"setProcessingStepsGroup", {{"layerName", "Die"}, {"group", "Nothing"}}, 0,
         {{"group", "Nothing"}, {"type", ""}}, {}},
        {"setProcessingStepsGroup", {{"layerName", "Plain"}, {"group", "Structural"}}, 2,
         {{"group", "Structural"}, {"type", "Cutting"}, {"colorant", "Cutting"}}, {}},
        {"setProcessingStepsGroup", {{"layerName", "Plain"}, {"group", "White"}}, 2,
         {{"group", "White"}, {"type", ""}}, {}},
        {"setProcessingStepsType", {{"layerName", "Die"}, {"type", "Creasing"}}, 0,
         {{"group", "Structural"}, {"type", "Creasing"}, {"colorant", "Cutting"}}, {}},
        {"setProcessingStepsType", {{"layerName", "Die"}, {"type", "Cutting"}}, 0, unchanged, {}},
        {"setProcessingStepsType", {{"layerName", "Die"}, {"type", "Unknown"}}, 0,
         {{"group", "Structural"}, {"type", "Unknown"}, {"colorant", "Cutting"}}, {}},
        {"setProcessingStepsColorant", {{"layerName", "Die"}, {"colorant", "Red"}}, 0,
         {{"group", "Structural"}, {"type", "Cutting"}, {"colorant", "Red"}}, {}},
        {"setProcessingStepsColorant", {{"layerName", "Notes"}, {"colorant", "Blue"}}, 3,
         {{"group", "Legend"}, {"type", "Text"}}, {}},
        {"setProcessingStepsColorant", {{"layerName", "Missing"}, {"colorant", "Blue"}}, 0, unchanged,
         {"Layer not found", "Model Layer not found"}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.change + (" " + row.parameters.dump()));
        // Each row opens a fresh document and panel. A warning on "Die" gives it a report, so the
        // row can check whether the change dropped that report.
        AIDocumentHandle const document = openDocumentAndPanel();
        setReport({{"Die", Alert::Severity::Warning}});
        json const before = actions.dump(document);

        // changeModel answers true even for a layer that does not exist; that failure shows only
        // in the two messages.
        EXPECT_TRUE(layersWindow().changeModel(row.change, row.parameters, taskFace));

        EXPECT_EQ(takeMessageTypes(), row.messages);
        json expectedDump = before;
        // Only the named layer's step is replaced in the expected dump. With two layers named
        // "Die", it is index 0, the first, that changes.
        if (!row.stored.is_null()) expectedDump["layers"][row.layer]["step"] = row.stored;
        EXPECT_EQ(actions.dump(document), expectedDump);
        if (row.stored.is_null()) {
            EXPECT_EQ(newPushes(), 0u);
            EXPECT_NE(currentDocument()->getCurrentReport(), nullptr) << "a change that changed nothing kept the report";
        } else {
            // A change that stores something pushes exactly one model. In that model the changed
            // layer shows the new step, the report is gone and no layer keeps a rating.
            ASSERT_EQ(newPushes(), 1u);
            json const pushed = lastPush();
            std::string const name = before["layers"][row.layer]["name"];
            json expectedEntry = {{"group", row.stored["group"]}, {"type", row.stored["type"]}};
            if (row.stored.contains("colorant")) expectedEntry["colorant"] = row.stored["colorant"];
            bool pushedTheLayer = false;
            // Every entry with the layer's name is checked, in case a duplicate name were pushed
            // twice, and at least one entry must be found.
            for (json const& entry : pushed["layers"]) {
                if (entry["name"] != name) continue;
                pushedTheLayer = true;
                EXPECT_EQ(entry["processingSteps"], expectedEntry);
            }
            EXPECT_TRUE(pushedTheLayer) << pushed;
            EXPECT_EQ(currentDocument()->getCurrentReport(), nullptr);
            EXPECT_FALSE(anyPreflightKey(pushed)) << pushed;
        }
        actions.close(document);
    }
}

// The panel was never opened. Every change, known or not, answers true and leaves the document
// untouched, and opening a second document sends no push and no message.
TEST_F(ProcessingStepsWindowTest, BeforeThePanelFirstOpensEveryChangeAnswersTrueAndDoesNothing)
{
    AIDocumentHandle const document = actions.open(kLayersForm);
    json const before = actions.dump(document);
    for (char const* change : {"changeDocument", "changeSelection", "setProcessingStepsGroup", "anything"})
        EXPECT_TRUE(layersWindow().changeModel(change, {{"layerName", "Die"}, {"group", "Legend"}}, taskFace))
            << change;
    actions.open(json{{"layers", {{{"name", "Other"}}}}}); // the plug-in sends "changeDocument"
    EXPECT_EQ(actions.dump(document), before);
    EXPECT_TRUE(layersPushes().empty());
    EXPECT_TRUE(takeMessageTypes().empty());
}

// With no document open, both changes and actions answer true, push nothing, post no message and
// leave the model marked invalid.
TEST_F(ProcessingStepsWindowTest, WithoutCurrentDocumentChangesAndActionsDoNothing)
{
    openLayersPanel();
    std::size_t const pushes = layersPushes().size();
    EXPECT_TRUE(layersWindow().changeModel("setProcessingStepsGroup", {{"layerName", "Die"}, {"group", "Legend"}},
                                           taskFace));
    for (char const* action : {"preflight", "setStandardLayerNames", "setStandardColorants"})
        EXPECT_TRUE(layersWindow().doAction(action, json::object(), taskFace)) << action;
    EXPECT_EQ(layersPushes().size(), pushes);
    EXPECT_TRUE(takeMessageTypes().empty());
    EXPECT_EQ(layersWindow().getModel(), (json{{"document", {{"valid", false}}}}));
}

TEST_F(ProcessingStepsWindowTest, ADocumentThatIsNoLongerCurrentIsRefused)
{
    AIDocumentHandle const first = openDocumentAndPanel();
    json const before = actions.dump(first);
    // Another document comes to the front without the host telling the plug-in.
    AIDocumentHandle const second = actions.open(json{{"layers", {{{"name", "Die"}}}}});
    actions.activate(first);
    std::size_t const pushes = layersPushes().size();
    // The second document is then activated through the document service alone, which the plug-in
    // is not told about.
    ASSERT_EQ(host.service<HostSim::Documents>().activate(reinterpret_cast<HostSim::Handle>(second)),
              kNoErr);

    EXPECT_FALSE(layersWindow().changeModel("setProcessingStepsGroup", {{"layerName", "Die"}, {"group", "Legend"}},
                                            taskFace));
    for (char const* action : {"preflight", "setStandardLayerNames", "setStandardColorants"})
        EXPECT_FALSE(layersWindow().doAction(action, json::object(), taskFace)) << action;

    // Four refusals: one for the change and one for each of the three actions. Each of them
    // answers false, and neither document is changed.
    EXPECT_EQ(takeMessageTypes(), Strings(4, "Document not current"));
    EXPECT_EQ(layersPushes().size(), pushes);
    EXPECT_EQ(actions.dump(first), before);
    EXPECT_FALSE(actions.dump(second)["layers"][0].contains("step"));
}

TEST_F(ProcessingStepsWindowTest, UnknownNamesAndBadParameters)
{
    AIDocumentHandle const document = openDocumentAndPanel();
    json const before = actions.dump(document);
    json const model = layersWindow().getModel();

    // An unknown change answers false with an "Unknown change" message, while an unknown action
    // answers true and does nothing.
    EXPECT_FALSE(layersWindow().changeModel("renameLayer", {{"layerName", "Die"}}, taskFace));
    EXPECT_EQ(takeMessageTypes(), Strings{"Unknown change"});
    EXPECT_TRUE(layersWindow().doAction("deleteEverything", json::object(), taskFace));
    // A missing group, a group that is not a string, a missing layerName and no parameters at all
    // each throw ParameterError. No message is posted for them, and nothing is changed or pushed.
    for (json const& parameters : {json{{"layerName", "Die"}}, json{{"layerName", "Die"}, {"group", 3}},
                                   json{{"group", "Legend"}}, json()})
        EXPECT_THROW(layersWindow().changeModel("setProcessingStepsGroup", parameters, taskFace),
                     ExtenderCore::Exceptions::ParameterError)
            << parameters;

    EXPECT_EQ(actions.dump(document), before);
    EXPECT_EQ(layersWindow().getModel(), model);
    EXPECT_EQ(newPushes(), 0u);
}

TEST_F(ProcessingStepsWindowTest, TheModelShowsTheSeveritiesOfTheCurrentReport)
{
    openDocumentAndPanel();
    // "Die" is rated twice, and its layer shows the worse rating, Error. The report as a whole is
    // shown with its instance ID and its overall severity.
    setReport({{"Die", Alert::Severity::Warning}, {"Die", Alert::Severity::Error}, {"Notes", Alert::Severity::Info}});
    auto const report = currentDocument()->getCurrentReport();

    json const model = layersWindow().getModel();
    EXPECT_EQ(model["preflight"], (json{{"reportID", report->getInstanceID()}, {"severity", "Error"}}));
    // The model's layers are Die, Plain and Notes, because the second "Die" is folded into the
    // first. That is why Notes sits at index 2.
    EXPECT_EQ(model["layers"][0]["preflight"], (json{{"severity", "Error"}}));
    EXPECT_FALSE(model["layers"][1].contains("preflight")) << "Plain is not rated";
    EXPECT_EQ(model["layers"][2]["preflight"], (json{{"severity", "Info"}}));

    currentDocument()->resetCurrentReport();
    EXPECT_FALSE(anyPreflightKey(layersWindow().getModel()));
}

// A selection change drops the report only when it has no alert at all. The drop sends one push
// without any ratings, and any report with an alert stays.
TEST_F(ProcessingStepsWindowTest, ASelectionChangeDropsOnlyAnOkReport)
{
    struct Row {
        std::vector<std::pair<std::string, Alert::Severity>> alerts;
        bool dropped;
    };
    std::vector<Row> const rows = {
        {{}, true}, // no alert: "Ok"
        {{{"Die", Alert::Severity::Info}}, false},
        {{{"Die", Alert::Severity::Warning}}, false},
        {{{"Die", Alert::Severity::Error}}, false},
    };
    AIDocumentHandle const document = openDocumentAndPanel();
    for (Row const& row : rows) {
        SCOPED_TRACE(row.alerts.size());
        setReport(row.alerts);
        std::size_t const pushes = layersPushes().size();
        // An empty selection is enough to fire the host's selection notifier.
        actions.selectArt(document, {}); // the host's selection notifier
        EXPECT_EQ(currentDocument()->getCurrentReport() == nullptr, row.dropped);
        EXPECT_EQ(layersPushes().size(), pushes + (row.dropped ? 1 : 0));
        if (row.dropped) {
            EXPECT_FALSE(anyPreflightKey(lastPush()));
        }
    }
}

TEST_F(ProcessingStepsWindowTest, PreflightSetsTheDocumentsReportAndPushesItsSeverities)
{
    openDocumentAndPanel();
    // Any exception from the preflight becomes a test failure that shows its message, instead of
    // ending the test.
    try {
        EXPECT_TRUE(layersWindow().doAction("preflight", json::object(), taskFace));
    } catch (SystemCore::Exceptions::BaseException const& error) {
        FAIL() << error.what();
    }
    auto const report = currentDocument()->getCurrentReport();
    ASSERT_NE(report, nullptr);
    ASSERT_EQ(newPushes(), 1u);
    json const pushed = lastPush();
    EXPECT_EQ(pushed["preflight"], (json{{"reportID", report->getInstanceID()},
                                         {"severity", Alert::SeverityToString(report->getSeverity())}}));
    // Each pushed layer must carry exactly the severity that the report gives under its name, and
    // a layer the report does not name must carry no "preflight" key.
    auto const rated = report->getSeveritiesForLayers();
    for (json const& layer : pushed["layers"]) {
        auto const found = rated.find(layer["name"]);
        if (found == rated.end())
            EXPECT_FALSE(layer.contains("preflight")) << layer;
        else
            EXPECT_EQ(layer["preflight"]["severity"], Alert::SeverityToString(found->second)) << layer;
    }
    // A second preflight replaces the report.
    EXPECT_TRUE(layersWindow().doAction("preflight", json::object(), taskFace));
    // The second preflight leaves a different report object on the document.
    EXPECT_NE(currentDocument()->getCurrentReport(), report);
}

TEST_F(ProcessingStepsWindowTest, StandardLayerNamesRenameStepLayersOnce)
{
    AIDocumentHandle const document = openDocumentAndPanel();
    json const before = actions.dump(document);
    // Each step layer is expected under the default name of its stored step, built from group,
    // type and the stored colorant, or "" when there is none. A layer without step keeps its name.
    EXPECT_TRUE(layersWindow().doAction("setStandardLayerNames", json::object(), taskFace));
    ASSERT_EQ(newPushes(), 1u);
    json const after = actions.dump(document);
    for (std::size_t index = 0; index < before["layers"].size(); ++index) {
        json const& layer = before["layers"][index];
        std::string expected = layer["name"];
        if (layer.contains("step"))
            expected = ArtMetadata::ProcessingSteps::Info::getDefaultNameForNewLayer(
                {layer["step"]["group"], layer["step"]["type"], layer["step"].value("colorant", "")});
        EXPECT_EQ(after["layers"][index]["name"], expected) << index;
    }
    // Every step layer has its standard name now: nothing changes, nothing is pushed.
    EXPECT_TRUE(layersWindow().doAction("setStandardLayerNames", json::object(), taskFace));
    EXPECT_EQ(newPushes(), 1u);
    EXPECT_EQ(actions.dump(document), after);
}

// No two layers come to share a name: a layer whose standard name another layer keeps, or an earlier layer
// takes, keeps its own name, and the user is told which layer and which name. Names swapped among layers that
// all take their standard names are no clash.
TEST_F(ProcessingStepsWindowTest, StandardLayerNamesNeverMakeTwoLayersShareAName)
{
    using ArtMetadata::ProcessingSteps::Info;
    // The two standard names must differ, or the rows below could not tell a kept name from a
    // taken one.
    std::string const cut = Info::getDefaultNameForNewLayer({"Structural", "Cutting"});
    std::string const crease = Info::getDefaultNameForNewLayer({"Structural", "Creasing"});
    ASSERT_NE(cut, crease);
    json const cutting = {{"group", "Structural"}, {"type", "Cutting"}};
    json const creasing = {{"group", "Structural"}, {"type", "Creasing"}};
    // A null step gives a layer with no "step" key.
    auto const layer = [](std::string const& name, json const& step) {
        json result = {{"name", name}};
        if (!step.is_null()) result["step"] = step;
        return result;
    };
    struct Row {
        std::string what;
        json layers;
        Strings names; // after, top to bottom
        Strings kept;  // the warnings: "<layer> / <name it could not take>"
    };
    // For the last row: the Cutting layer wants cut, but "Plain"-style layer 1 without step holds
    // it, so layer 0 keeps crease. "Folds" then wants crease, which layer 0 kept, so "Folds" keeps
    // its own name and two warnings follow.
    std::vector<Row> const rows{
        {"a layer without step holds the name",
         {layer(cut, nullptr), layer("Die line", cutting)}, {cut, "Die line"}, {"Die line / " + cut}},
        {"two layers of one step: the first takes the name",
         {layer("Die A", cutting), layer("Die B", cutting)}, {cut, "Die B"}, {"Die B / " + cut}},
        {"a layer that has its standard name already keeps it",
         {layer("Die A", cutting), layer(cut, cutting)}, {"Die A", cut}, {"Die A / " + cut}},
        {"names swapped among step layers",
         {layer(crease, cutting), layer(cut, creasing)}, {cut, crease}, {}},
        {"a layer that keeps its name keeps another from it",
         {layer(crease, cutting), layer(cut, nullptr), layer("Folds", creasing)}, {crease, cut, "Folds"},
         {crease + " / " + cut, "Folds / " + crease}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.what);
        // The page and artboards come from kLayersForm, and only the layers are replaced.
        json form = kLayersForm;
        form["layers"] = row.layers;
        AIDocumentHandle const document = openDocumentAndPanel(form);
        // Messages left over from opening are cleared, so only those of this action are read.
        collector->clear();
        EXPECT_TRUE(layersWindow().doAction("setStandardLayerNames", json::object(), taskFace));
        json const after = actions.dump(document);
        Strings names;
        for (json const& shown : after["layers"]) names.push_back(shown["name"]);
        EXPECT_EQ(names, row.names);
        Strings kept;
        // Every message must be a "Layer name taken" warning. Each one is turned into "<layer> /
        // <name>" by finding the quoted layer name followed by " keeps" and the quoted name after
        // "named", so "kept" follows the order of the messages.
        for (auto const& entry : collector->getMessages()) {
            SystemCore::StatusMessage const& message = entry.getStatusMessage();
            EXPECT_EQ(message.getType(), "Layer name taken");
            EXPECT_EQ(message.getSeverity(), SystemCore::StatusMessage::kWarning);
            // The text names the layer and the name; told apart from the others by both.
            std::string const text = message.getDescription();
            for (json const& shown : row.layers)
                for (std::string const& taken : {cut, crease})
                    if (text.find("\"" + shown["name"].get<std::string>() + "\" keeps") != std::string::npos &&
                        text.find("named \"" + taken + "\"") != std::string::npos)
                        kept.push_back(shown["name"].get<std::string>() + " / " + taken);
        }
        EXPECT_EQ(kept, row.kept);
        collector->clear();
        actions.close(document);
    }
}

// The renamed layers were not checked under their new names: the model pushed after the renaming rates none
// of them, neither "Ok" nor otherwise.
TEST_F(ProcessingStepsWindowTest, StandardLayerNamesAfterAPreflightDropTheReport)
{
    // The preflight must first have put ratings into the push, so their absence after renaming
    // means something.
    openDocumentAndPanel();
    ASSERT_TRUE(layersWindow().doAction("preflight", json::object(), taskFace));
    ASSERT_TRUE(anyPreflightKey(lastPush()));
    // Renaming drops the report itself, not only the ratings shown.
    EXPECT_TRUE(layersWindow().doAction("setStandardLayerNames", json::object(), taskFace));
    EXPECT_FALSE(anyPreflightKey(lastPush())) << lastPush();
    EXPECT_EQ(currentDocument()->getCurrentReport(), nullptr);
}

TEST_F(ProcessingStepsWindowTest, StandardColorantsRepaintLayersWhoseArtMayLieAnywhere)
{
    // Varnish has a Varnish step with black process art, and Die has a Cutting step with magenta
    // process art.
    json const form = {
        {"page", {200, 200}},
        {"layers",
         {{{"name", "Varnish"},
           {"step", {{"group", "Varnish"}, {"type", "Gloss"}, {"colorant", "Varnish"}}},
           {"art", {{{"type", "path"}, {"id", "gloss"}, {"bounds", {10, 90, 90, 10}}, {"fill", {{"cmyk", {0, 0, 0, 1}}}}}}}},
          {{"name", "Die"},
           {"step", {{"group", "Structural"}, {"type", "Cutting"}}},
           {"art", {{{"type", "path"}, {"id", "cut"}, {"bounds", {10, 90, 90, 10}}, {"fill", {{"cmyk", {0, 1, 0, 0}}}}}}}}}}};
    AIDocumentHandle const document = openDocumentAndPanel(form);
    std::string const colorant = ArtMetadata::ProcessingSteps::Info::getDefaultNameForNewColorant({"Varnish", "Gloss", "Varnish"});

    EXPECT_TRUE(layersWindow().doAction("setStandardColorants", json::object(), taskFace));

    EXPECT_EQ(newPushes(), 1u);
    json const after = actions.dump(document);
    // The Varnish layer's fill becomes the spot colorant with the step's default colorant name,
    // while the Die layer's fill stays the same process colour.
    EXPECT_EQ(after["layers"][0]["art"][0]["fill"]["spot"], colorant) << after["layers"][0];
    EXPECT_EQ(after["layers"][1]["art"][0]["fill"], (json{{"cmyk", {0, 1, 0, 0}}})) << "a die line is not repainted";
    bool made = false;
    // The spot colour the art now uses must exist among the document's custom colours.
    for (json const& color : after["customColors"]) made = made || color["name"] == colorant;
    EXPECT_TRUE(made) << after["customColors"];
}

// While the panel is ready, inserting, renaming and deleting a layer each push a new model at
// once, in the document's current order. After unloading, none of these notifiers push.
TEST_F(ProcessingStepsWindowTest, LayerNotificationsRebuildTheModelWhileThePanelIsReady)
{
    AIDocumentHandle const document = openDocumentAndPanel();
    auto names = [&] {
        Strings result;
        json const pushed = lastPush();
        for (json const& layer : pushed["layers"]) result.push_back(layer["name"]);
        return result;
    };
    // The new layer goes in at index 0, so it heads the pushed names.
    actions.insertLayer(document, "Fresh", 0);
    ASSERT_EQ(newPushes(), 1u);
    EXPECT_EQ(names(), (Strings{"Fresh", "Die", "Plain", "Notes"}));
    actions.editLayer(actions.findLayer(document, "Plain"), std::string("Renamed"));
    ASSERT_EQ(newPushes(), 2u);
    EXPECT_EQ(names(), (Strings{"Fresh", "Die", "Renamed", "Notes"}));
    actions.deleteLayer(actions.findLayer(document, "Notes"));
    ASSERT_EQ(newPushes(), 3u);
    EXPECT_EQ(names(), (Strings{"Fresh", "Die", "Renamed"}));

    layersWindow().unloadExtension();
    actions.insertLayer(document, "Unseen", 0);
    EXPECT_EQ(newPushes(), 3u) << "a closed panel gets no pushes from the notifiers";
}

} // namespace
} // namespace Nimbrel::Testing
