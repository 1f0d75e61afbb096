/*
 * Drives the processing-steps-for-objects panel in the simulated host. Each test opens
 * kObjectsForm, opens the panel, then changes the selection and sends changeModel and doAction
 * requests. It checks the answers, the models pushed to the panel, the message types taken from
 * the task face, and the document read back through dumps. pushes counts the recorded pushes and
 * model reads the window's model as it is now. A test compares the push count before and after a
 * step to tell which steps push. The step to apply is kept as "change". Its "paint" stays -1.0
 * throughout these tests, and when linked it follows the step of the selection.
 */
#include "AISorvanta/tests/WindowsInHost.h"

#include "AISorvanta/Logging.h"
#include "ArtMetadata/Info.h"
#include "ExtenderCore/Exceptions.h"
#include "HostSim/Documents.h"
#include "HostSim/PanelRuntime.h"
#include "HostSim/User.h"
#include "SystemCore/LocalizationManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace Nimbrel::Testing {
namespace {

using nlohmann::json;
using Strings = std::vector<std::string>;

json path(char const* id, json fill)
{
    // The path has fixed bounds so that every fixture path is the same square. Only the fill
    // varies.
    return {{"type", "path"}, {"id", id}, {"bounds", {10, 90, 90, 10}}, {"fill", std::move(fill)}};
}

json spot(char const* name, double tint = 1.0)
{
    // A tint is written only when it differs from 1.0. So spot("Varnish", 0.5) gives {"spot":
    // "Varnish", "tint": 0.5}, while spot("Cutting") has no "tint" key.
    json color = {{"spot", name}};
    if (tint != 1.0) color["tint"] = tint;
    return color;
}

json step(char const* group, char const* type, char const* colorant)
{
    return {{"group", group}, {"type", type}, {"colorant", colorant}};
}

// Step layers with art of one spot colour each, a layer without step with process and spot colours, and a
// layer whose stored step cannot be read (a number where the group's text belongs).
json const kObjectsForm = {
    {"page", {200, 200}},
    {"customColors",
     {{{"name", "Cutting"}, {"flags", "spot"}, {"cmyk", {0, 1, 0, 0}}},
      {{"name", "Varnish"}, {"flags", "spot"}, {"cmyk", {0, 0, 0.2, 0}}},
      {{"name", "Braille"}, {"flags", "spot"}, {"cmyk", {0.5, 0, 0, 0}}},
      {{"name", "Gold"}, {"flags", "spot"}, {"cmyk", {0, 0.2, 0.6, 0}}}}},
    {"layers",
     {{{"name", "Die"}, {"step", step("Structural", "Cutting", "Cutting")}, {"art", {path("cut", spot("Cutting"))}}},
      {{"name", "Varnish"}, {"step", step("Varnish", "Gloss", "Varnish")}, {"art", {path("gloss", spot("Varnish", 0.5))}}},
      {{"name", "Braille"}, {"step", step("Braille", "Dots", "Braille")}, {"art", {path("dots", spot("Braille"))}}},
      {{"name", "Art"},
       {"art",
        {path("red", {{"cmyk", {0, 1, 1, 0}}}), path("white", {{"cmyk", {0, 0, 0, 0}}}),
         path("cyan", {{"cmyk", {1, 0, 0, 0}}}), path("cyan2", {{"cmyk", {1, 0, 0, 0}}}),
         path("gold", spot("Gold", 0.125))}}},
      {{"name", "Broken"},
       {"dictionary", {{"Nimbrel", {{"ProcessingStepGroup", 5}, {"ProcessingStepType", "Cutting"}}}}},
       {"art", {path("broken", {{"cmyk", {0, 0, 0, 1}}})}}}}}};

std::string translated(char const* key)
{
    // The expected text is localized through the same setup as the plug-in's logger, so it matches
    // what the panel shows whatever the localization returns.
    return SystemCore::LocalizationManager::getInstance().localize(key,
                                                                   SystemCore::LocalizationSetup(AISorvanta::kLoggerName));
}

class ProcessingStepsForObjectsWindowTest : public WindowsInHost {
protected:
    AIDocumentHandle openDocumentAndPanel()
    {
        // The document is opened before the panel, so the panel's first model already sees it.
        AIDocumentHandle const document = actions.open(kObjectsForm);
        openObjectsPanel();
        return document;
    }
    std::size_t pushes() { return objectsPushes().size(); }
    json model() { return objectsWindow().getModel(); }
    // The fixture ids of the art of the document's layer named `layer`, in the layer's order.
    Strings artOf(AIDocumentHandle document, std::string const& layer)
    {
        // Every layer with the name contributes its art, and art without an id shows as "?".
        Strings ids;
        json const form = actions.dump(document);
        for (json const& entry : form["layers"])
            if (entry["name"] == layer)
                for (json const& art : entry.value("art", json::array())) ids.push_back(art.value("id", "?"));
        return ids;
    }
    json artForm(AIDocumentHandle document, std::string const& layer, std::size_t index)
    {
        // Gives null when no layer has the name. at() throws when the index is beyond the layer's
        // art.
        json const form = actions.dump(document);
        for (json const& entry : form["layers"])
            if (entry["name"] == layer) return entry["art"].at(index);
        return nullptr;
    }
};

TEST_F(ProcessingStepsForObjectsWindowTest, CurrentStepAndPaintOfTheSelection)
{
    // "Mixed" is localized as well, so the expected rows hold the same text as the panel.
    std::string const mixed = translated("mixed");
    struct Row {
        Strings selection;
        json current;
    };
    // Paint is shown as a rounded percentage of the tint, so 0.5 gives "50% Varnish" and 0.125
    // gives "13% Gold". "cut" and "gloss" have different steps, so every field reads as mixed.
    // With "gloss" and "red", red has no step, so the step comes from gloss alone, while the
    // paints differ. White's all-zero process fill adds no colour, so cyan, cyan2 and white read
    // as "100% Cyan".
    std::vector<Row> const rows = {
        {{}, {{"group", ""}, {"type", ""}, {"colorant", ""}, {"paint", ""}}},
        {{"cut"}, {{"group", "Structural"}, {"type", "Cutting"}, {"colorant", "Cutting"}, {"paint", "100% Cutting"}}},
        {{"gloss"}, {{"group", "Varnish"}, {"type", "Gloss"}, {"colorant", "Varnish"}, {"paint", "50% Varnish"}}},
        {{"cut", "gloss"},
         {{"group", mixed}, {"type", mixed}, {"colorant", mixed}, {"paint", translated("Multiple Colors")}}},
        {{"gloss", "red"},
         {{"group", "Varnish"}, {"type", "Gloss"}, {"colorant", "Varnish"}, {"paint", translated("Multiple Colors")}}},
        {{"white"}, {{"group", ""}, {"type", ""}, {"colorant", ""}, {"paint", ""}}},
        {{"red"}, {{"group", ""}, {"type", ""}, {"colorant", ""}, {"paint", translated("Mix Color")}}},
        {{"red", "white"}, {{"group", ""}, {"type", ""}, {"colorant", ""}, {"paint", translated("Mix Color")}}},
        {{"cyan", "cyan2", "white"}, {{"group", ""}, {"type", ""}, {"colorant", ""}, {"paint", "100% Cyan"}}},
        {{"gold"}, {{"group", ""}, {"type", ""}, {"colorant", ""}, {"paint", "13% Gold"}}},
        // The unreadable step counts as none.
        {{"broken"}, {{"group", ""}, {"type", ""}, {"colorant", ""}, {"paint", "100% Black"}}},
        {{"broken", "cut"},
         {{"group", "Structural"}, {"type", "Cutting"}, {"colorant", "Cutting"}, {"paint", translated("Multiple Colors")}}},
    };
    AIDocumentHandle const document = openDocumentAndPanel();
    for (Row const& row : rows) {
        SCOPED_TRACE(json(row.selection).dump());
        std::size_t const before = pushes();
        actions.selectArt(document, row.selection);
        // Every selection change, even to the same step, must push exactly one model.
        ASSERT_EQ(pushes(), before + 1) << "every selection change is pushed";
        EXPECT_EQ(objectsPushes().back()["data"]["model"]["current"], row.current);
        // Selected art without step or colour ("white") reads as nothing in "current": the model says apart.
        EXPECT_EQ(objectsPushes().back()["data"]["model"]["hasSelection"], !row.selection.empty());
        // Without a link the step to apply stays empty whatever is selected.
        EXPECT_EQ(model()["change"], (json{{"group", ""}, {"type", ""}, {"colorant", ""}, {"paint", -1.0}}));
    }
    // Told once, however often the layer is read.
    ASSERT_EQ(host.service<HostSim::User>().alerts.size(), 1U);
    EXPECT_THAT(host.service<HostSim::User>().alerts[0].text,
                ::testing::EndsWith("The processing step of layer \"Broken\" cannot be read; the layer counts as one "
                                    "without a processing step until a new one is set"));
}

TEST_F(ProcessingStepsForObjectsWindowTest, ChangesOfTheStepToApply)
{
    using Change = std::pair<char const*, json>;
    struct Row {
        Strings selection;
        std::vector<Change> setUp;
        Change change;
        bool answer;
        json expected; // "change" without "paint"
        bool pushed;
        // The types of the messages expected for the change. They are empty when the change is
        // accepted.
        Strings messages{}; // the types of the messages that say why a change is refused
    };
    json const structuralCutting = {{"group", "Structural"}, {"type", "Cutting"}, {"colorant", "Cutting"}};
    // For example, with "gloss" selected, choosing Structural takes the group's default type
    // Cutting, because Gloss is not defined there, and keeps the current colorant Varnish.
    // Choosing a group that is already set answers true but pushes nothing.
    std::vector<Row> const rows = {
        {{"cut"}, {}, {"setChangeGroup", {{"group", "Structural"}}}, true, structuralCutting, true},
        // The current type has no definition in the group: the group's default, the current colorant.
        {{"gloss"}, {}, {"setChangeGroup", {{"group", "Structural"}}}, true,
         {{"group", "Structural"}, {"type", "Cutting"}, {"colorant", "Varnish"}}, true},
        // The current type has one: it is taken although the group has no default.
        {{"dots"}, {}, {"setChangeGroup", {{"group", "Braille"}}}, true,
         {{"group", "Braille"}, {"type", "Dots"}, {"colorant", "Braille"}}, true},
        // No definition at all: refused, the step to apply stays as it was.
        {{}, {{"setChangeGroup", {{"group", "Structural"}}}}, {"setChangeGroup", {{"group", "Braille"}}}, false,
         structuralCutting, false, {"No default type"}},
        {{}, {{"setChangeGroup", {{"group", "Structural"}}}}, {"setChangeGroup", {{"group", "Lacquer"}}}, false,
         structuralCutting, false, {"Unknown group"}},
        // "No processing step": nothing is set.
        {{"cut"}, {{"setChangeGroup", {{"group", "Structural"}}}}, {"setChangeGroup", {{"group", ""}}}, true,
         {{"group", ""}, {"type", ""}, {"colorant", ""}}, true},
        {{"cut"}, {{"setLinkChangeToCurrent", {{"link", true}}}}, {"setChangeGroup", {{"group", ""}}}, true,
         {{"group", ""}, {"type", ""}, {"colorant", ""}}, true},
        // The untyped definition, its colorant filling the empty one.
        {{}, {}, {"setChangeGroup", {{"group", "White"}}}, true,
         {{"group", "White"}, {"type", ""}, {"colorant", "Opaque White"}}, true},
        {{"cut"}, {}, {"setChangeGroup", {{"group", "Legend"}}}, true,
         {{"group", "Legend"}, {"type", "Text"}, {"colorant", ""}}, true},
        {{}, {{"setChangeGroup", {{"group", "Structural"}}}}, {"setChangeGroup", {{"group", "Structural"}}}, true,
         structuralCutting, false},
        {{}, {{"setChangeGroup", {{"group", "Structural"}}}}, {"setChangeType", {{"type", "Creasing"}}}, true,
         {{"group", "Structural"}, {"type", "Creasing"}, {"colorant", "Creasing"}}, true},
        {{}, {{"setChangeGroup", {{"group", "Structural"}}}}, {"setChangeType", {{"type", "Nope"}}}, false,
         structuralCutting, false, {"Unknown type"}},
        {{}, {}, {"setChangeType", {{"type", "Creasing"}}}, false, {{"group", ""}, {"type", ""}, {"colorant", ""}},
         false, {"No group"}},
        {{}, {{"setChangeGroup", {{"group", "Structural"}}}}, {"setChangeColorant", {{"colorant", "Red"}}}, true,
         {{"group", "Structural"}, {"type", "Cutting"}, {"colorant", "Red"}}, true},
        // A definition without colorant keeps the colorant empty, yet the change is pushed.
        {{}, {{"setChangeGroup", {{"group", "Legend"}}}}, {"setChangeColorant", {{"colorant", "Red"}}}, true,
         {{"group", "Legend"}, {"type", "Text"}, {"colorant", ""}}, true},
        {{}, {}, {"setChangeColorant", {{"colorant", "Red"}}}, false, {{"group", ""}, {"type", ""}, {"colorant", ""}},
         false, {"No group"}},
        {{"cut"}, {}, {"setLinkChangeToCurrent", {{"link", true}}}, true, structuralCutting, true},
        {{"cut"}, {}, {"setLinkChangeToCurrent", {{"link", false}}}, true,
         {{"group", ""}, {"type", ""}, {"colorant", ""}}, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(std::string(row.change.first) + " " + row.change.second.dump() + " after " +
                     json(row.selection).dump());
        // Each row starts with a new document and panel, so its setUp and change see no state left
        // by earlier rows.
        AIDocumentHandle const document = openDocumentAndPanel();
        actions.selectArt(document, row.selection);
        for (auto const& [change, parameters] : row.setUp) objectsWindow().changeModel(change, parameters, taskFace);
        // Counted after setUp, so only the change under test is measured.
        std::size_t const before = pushes();

        EXPECT_EQ(objectsWindow().changeModel(row.change.first, row.change.second, taskFace), row.answer);

        json expected = row.expected;
        // The rows leave "paint" out, and it is always -1.0 here.
        expected["paint"] = -1.0;
        EXPECT_EQ(model()["change"], expected);
        EXPECT_EQ(pushes(), before + (row.pushed ? 1 : 0));
        EXPECT_EQ(takeMessageTypes(), row.messages);
        // The window's model starts afresh when the panel opens again.
        objectsWindow().unloadExtension();
        actions.close(document);
    }
}

TEST_F(ProcessingStepsForObjectsWindowTest, ALinkedStepToApplyFollowsTheSelection)
{
    AIDocumentHandle const document = openDocumentAndPanel();
    // From here on the step to apply copies the step of whatever is selected.
    EXPECT_TRUE(objectsWindow().changeModel("setLinkChangeToCurrent", {{"link", true}}, taskFace));
    for (auto const& [selection, expected] :
         std::vector<std::pair<Strings, json>>{{{"gloss"}, step("Varnish", "Gloss", "Varnish")},
                                               {{"red"}, step("", "", "")},
                                               {{"dots"}, step("Braille", "Dots", "Braille")}}) {
        // With "red" selected, which has no step, the linked step to apply becomes empty. With
        // "dots" selected it picks up Braille again.
        actions.selectArt(document, selection);
        json change = expected;
        change["paint"] = -1.0;
        EXPECT_EQ(model()["change"], change) << json(selection);
        EXPECT_EQ(model()["linkChangeToCurrent"], true);
    }
}

// Without a document the panel may still compose the step to apply; the actions do nothing.
TEST_F(ProcessingStepsForObjectsWindowTest, WithoutDocumentTheStepToApplyChangesAndActionsDoNothing)
{
    // Before the panel first opens the model is null: everything answers true and nothing is pushed.
    EXPECT_TRUE(objectsWindow().changeModel("anything", json(), taskFace));
    // Neither call reaches a model yet, so both answer true.
    EXPECT_TRUE(objectsWindow().changeModel("changeDocument", json(), taskFace));
    EXPECT_EQ(pushes(), 0u);
    openObjectsPanel();
    std::size_t const before = pushes();
    // With no document the model holds only the link flag and an invalid document.
    EXPECT_EQ(model(), (json{{"linkChangeToCurrent", false}, {"document", {{"valid", false}}}}));

    EXPECT_TRUE(objectsWindow().changeModel("setChangeGroup", {{"group", "Structural"}}, taskFace));
    EXPECT_EQ(model()["change"], (json{{"group", "Structural"}, {"type", "Cutting"}, {"colorant", "Cutting"}}));
    EXPECT_TRUE(objectsWindow().changeModel("setChangeType", {{"type", "Creasing"}}, taskFace));
    EXPECT_TRUE(objectsWindow().changeModel("setChangeColorant", {{"colorant", "Red"}}, taskFace));
    EXPECT_EQ(model()["change"], (json{{"group", "Structural"}, {"type", "Creasing"}, {"colorant", "Red"}}));
    // Linked to a selection there is none of, the step to apply is empty.
    EXPECT_TRUE(objectsWindow().changeModel("setLinkChangeToCurrent", {{"link", true}}, taskFace));
    EXPECT_EQ(model()["change"], (json{{"group", ""}, {"type", ""}, {"colorant", ""}}));
    EXPECT_EQ(model()["linkChangeToCurrent"], true);
    // Four pushes: three edits of the step to apply and the link.
    EXPECT_EQ(pushes(), before + 4);

    json const composed = model();
    // Both actions answer true without a document, and they leave the model, the pushes and the
    // messages as they were.
    EXPECT_TRUE(objectsWindow().doAction("set", json::object(), taskFace));
    EXPECT_TRUE(objectsWindow().doAction("copyAndSet", json::object(), taskFace));
    EXPECT_EQ(model(), composed);
    EXPECT_EQ(pushes(), before + 4);
    EXPECT_TRUE(takeMessageTypes().empty());
}

TEST_F(ProcessingStepsForObjectsWindowTest, UnknownChangesAndBadParametersAreRefused)
{
    openDocumentAndPanel();
    json const before = model();
    // An unknown change answers false and adds an "Unknown change" message.
    EXPECT_FALSE(objectsWindow().changeModel("setChangePaint", {{"paint", 1}}, taskFace));
    EXPECT_EQ(takeMessageTypes(), Strings{"Unknown change"});
    // The "delete" action answers true and does not change the model.
    EXPECT_TRUE(objectsWindow().doAction("delete", json::object(), taskFace));
    // Malformed parameters throw ParameterError instead of answering false.
    for (auto const& [change, parameters] : std::vector<std::pair<char const*, json>>{
             {"setChangeGroup", json::object()}, {"setChangeType", {{"type", 1}}},
             {"setLinkChangeToCurrent", {{"link", "yes"}}}, {"setChangeColorant", json()}})
        EXPECT_THROW(objectsWindow().changeModel(change, parameters, taskFace), ExtenderCore::Exceptions::ParameterError)
            << change;
    // Neither the refused change nor the throwing calls may alter the model.
    EXPECT_EQ(model(), before);
}

TEST_F(ProcessingStepsForObjectsWindowTest, SetMovesAndCopyAndSetCopiesIntoTheStepLayer)
{
    AIDocumentHandle const document = openDocumentAndPanel();
    actions.selectArt(document, {"red"});
    ASSERT_TRUE(objectsWindow().changeModel("setChangeGroup", {{"group", "Varnish"}}, taskFace));
    ASSERT_EQ(model()["change"], (json{{"group", "Varnish"}, {"type", "Gloss"}, {"colorant", "Varnish"}, {"paint", -1.0}}));
    std::size_t const before = pushes();

    // copyAndSet leaves red in Art with its process fill. The copy, appended to the Varnish layer
    // as its second art, gets the Varnish spot.
    EXPECT_TRUE(objectsWindow().doAction("copyAndSet", json::object(), taskFace));
    EXPECT_EQ(artOf(document, "Art"), (Strings{"red", "white", "cyan", "cyan2", "gold"}));
    EXPECT_EQ(artForm(document, "Art", 0)["fill"], (json{{"cmyk", {0, 1, 1, 0}}})) << "the original keeps its paint";
    ASSERT_EQ(artOf(document, "Varnish").size(), 2u);
    EXPECT_EQ(artForm(document, "Varnish", 1)["fill"]["spot"], "Varnish") << "the copy is painted for the step";

    // set moves red itself out of Art to the end of the Varnish layer and repaints it. That layer
    // then holds gloss, the copy and red.
    EXPECT_TRUE(objectsWindow().doAction("set", json::object(), taskFace));
    EXPECT_EQ(artOf(document, "Art"), (Strings{"white", "cyan", "cyan2", "gold"}));
    ASSERT_EQ(artOf(document, "Varnish").size(), 3u);
    EXPECT_EQ(artOf(document, "Varnish").back(), "red");
    EXPECT_EQ(artForm(document, "Varnish", 2)["fill"]["spot"], "Varnish");
    EXPECT_EQ(pushes(), before) << "set and copyAndSet push nothing";
}

TEST_F(ProcessingStepsForObjectsWindowTest, SetMakesTheMissingStepLayerAndLeavesPaintOfOtherSteps)
{
    AIDocumentHandle const document = openDocumentAndPanel();
    actions.selectArt(document, {"cyan"});
    ASSERT_TRUE(objectsWindow().changeModel("setChangeGroup", {{"group", "Structural"}}, taskFace));
    ASSERT_TRUE(objectsWindow().changeModel("setChangeType", {{"type", "Creasing"}}, taskFace));

    // No layer has the Structural/Creasing step yet, so set makes one under the default name for
    // that step.
    EXPECT_TRUE(objectsWindow().doAction("set", json::object(), taskFace));

    std::string const layer =
        ArtMetadata::ProcessingSteps::Info::getDefaultNameForNewLayer({"Structural", "Creasing", "Creasing"});
    EXPECT_EQ(artOf(document, layer), Strings{"cyan"});
    AIDocumentHandle const handle = document;
    EXPECT_NE(actions.findLayer(handle, layer), nullptr);
    // The moved art keeps its process fill here.
    EXPECT_EQ(artForm(document, layer, 0)["fill"], (json{{"cmyk", {1, 0, 0, 0}}}));
}

TEST_F(ProcessingStepsForObjectsWindowTest, SetRefusesWithoutSelectionOrDefinitionOrCurrentDocument)
{
    AIDocumentHandle const document = openDocumentAndPanel();
    json const before = actions.dump(document);
    ASSERT_TRUE(objectsWindow().changeModel("setChangeGroup", {{"group", "Varnish"}}, taskFace));
    actions.selectArt(document, {});
    // An empty selection refuses set with a "Nothing selected" message.
    EXPECT_FALSE(objectsWindow().doAction("set", json::object(), taskFace)) << "nothing selected";
    EXPECT_EQ(takeMessageTypes(), Strings{"Nothing selected"});
    actions.selectArt(document, {"red"});
    // The empty group means no processing step, so copyAndSet refuses with "No processing step".
    EXPECT_TRUE(objectsWindow().changeModel("setChangeGroup", {{"group", ""}}, taskFace));
    EXPECT_FALSE(objectsWindow().doAction("copyAndSet", json::object(), taskFace)) << "no step to apply";
    EXPECT_EQ(takeMessageTypes(), Strings{"No processing step"});

    ASSERT_TRUE(objectsWindow().changeModel("setChangeGroup", {{"group", "Varnish"}}, taskFace));
    AIDocumentHandle const other = actions.open(json{{"layers", {{{"name", "Other"}}}}});
    actions.activate(document);
    // The host is made to put the other document in front, so the panel's document is no longer
    // current and set refuses.
    ASSERT_EQ(host.service<HostSim::Documents>().activate(reinterpret_cast<HostSim::Handle>(other)), kNoErr);
    EXPECT_FALSE(objectsWindow().doAction("set", json::object(), taskFace)) << "not the current document";
    EXPECT_EQ(takeMessageTypes(), Strings{"Document not current"});

    // None of the refused actions changed a layer. Only the selection may differ, and the
    // comparison leaves it out.
    EXPECT_EQ(withoutSelection(actions.dump(document))["layers"], withoutSelection(before)["layers"]);
}

} // namespace
} // namespace Nimbrel::Testing
