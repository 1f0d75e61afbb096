// The preflight's fix actions on small fixture documents: each repairs what its checker finds in the layers of
// its name and changes nothing anywhere else.
#include "AISorvanta/Trevalis/Actions.h"

#include "AIPluginCore/Exceptions.h"
#include "AISorvanta/Visitors/Checkers.h"
#include "AISorvanta/tests/FixesTestSupport.h"
#include "ArtMetadata/Info.h"
#include "HostSDK/AILayerSuite.h"
#include "SystemCore/tests/Support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Nimbrel::AISorvanta::Trevalis::Actions {
namespace {

using namespace Nimbrel::AISorvanta::Testing;
using namespace Nimbrel::AISorvanta::Visitors::Checkers;
using nlohmann::json;
using ActionPtr = Nimbrel::Trevalis::Actions::ActionPtr;
using CheckerPtr = std::unique_ptr<ArtChecker>;
using Lines = std::vector<std::string>;

// The dump without the custom colour and the swatches of that name (and without an emptied swatch list).
json withoutColour(json dump, std::string const& name)
{
    // Entries without a "name" count as the empty name, so they are kept unless `name` is empty.
    for (char const* list : {"customColors", "swatches"}) {
        if (!dump.contains(list)) continue;
        json kept = json::array();
        for (json const& entry : dump[list])
            if (entry.value("name", std::string()) != name) kept.push_back(entry);
        // An emptied list is erased so that it compares equal to a dump that never had that list.
        if (kept.empty()) dump.erase(list);
        else dump[list] = kept;
    }
    return dump;
}

// Uses the FixesHost fixture as it is, under the suite's own name.
class FixAction : public FixesHost {};

// What every walking fix promises: before it, its checker finds something in the "Target" layers; after it,
// nothing; the "Target" layers changed and nothing else did.
TEST_F(FixAction, RepairsEveryLayerOfItsNameAndNothingElse)
{
    // One row per walking fix: the fixture step, its art, and factories so that each use gets a
    // fresh action and checker.
    struct Row {
        std::string name;
        json step;
        char const* art;
        std::function<ActionPtr()> action;
        std::function<CheckerPtr()> checker;
        // The layer's standard colorant is made in the document first.
        bool makesStandardColorant = false;
    };
    std::vector<Row> const rows{
        {"ACT_PS_0001 other colorants", kInk,
         R"([{"type": "path", "id": "a", "fill": {"spot": "Spot A"}},
             {"type": "path", "id": "b", "fill": {"spot": "Spot B", "tint": 0.4}, "stroke": {"cmyk": [0, 1, 0, 0]}},
             {"type": "text", "id": "t", "lines": [[{"text": "Hi", "fill": {"spot": "Spot B"}, "fillOn": true}]]}])",
         [] { return std::make_shared<FixOtherColorantsInLayer>("Target", "Spot A"); },
         [] { return std::make_unique<CheckOtherColorantsInLayer>("Spot A"); }},
        {"ACT_PS_0002 knockout", kInk,
         R"([{"type": "path", "id": "f", "fill": {"cmyk": [0, 1, 0, 0]}},
             {"type": "path", "id": "s", "stroke": {"spot": "Spot A"}, "width": 1, "fillOverprint": true},
             {"type": "raster", "id": "r", "space": "gray", "overprint": false},
             {"type": "text", "id": "t", "lines": [[{"text": "Hi", "fill": {"spot": "Spot A"}, "fillOn": true,
                                                     "fillOverprint": false}]]}])",
         [] { return std::make_shared<SetObjectsInLayerToOverprint>("Target"); },
         [] { return std::make_unique<CheckNoKnockOutObjectsInLayers>(); }},
        {"ACT_PS_0003 stroke only", kLines,
         R"([{"type": "path", "id": "fs", "fill": {"spot": "Spot A"}, "stroke": {"spot": "Spot B"}, "width": 2},
             {"type": "path", "id": "f", "fill": {"spot": "Spot B"}},
             {"type": "path", "id": "bare"},
             {"type": "path", "id": "ok", "stroke": {"spot": "Spot A"}, "width": 1}])",
         [] { return std::make_shared<SetObjectsInLayerToStrokeOnly>("Target"); },
         [] { return std::make_unique<CheckStrokeOnlyInLayer>(); }},
        {"ACT_PS_0005 fill only", kAreas,
         R"([{"type": "path", "id": "bare"},
             {"type": "path", "id": "ok", "fill": {"spot": "Spot A"}, "stroke": {"spot": "Spot B"}, "width": 1},
             {"type": "text", "id": "t", "lines": [[{"text": "Hi", "fill": {"spot": "Spot A"}, "fillOn": false,
                                                     "stroke": {"spot": "Spot B"}, "strokeOn": true}]]}])",
         [] { return std::make_shared<SetObjectsInLayerToFillOnly>("Target"); },
         [] { return std::make_unique<CheckFillOnlyInLayer>(); }},
        {"ACT_PS_0006 images", kLines,
         R"([{"type": "raster", "id": "r", "space": "gray"},
             {"type": "group", "id": "g", "children": [{"type": "raster", "id": "gr", "space": "cmyk"}]},
             {"type": "path", "id": "p", "stroke": {"spot": "Spot A"}, "width": 1}])",
         [] { return std::make_shared<DeleteImagesInLayer>("Target"); },
         [] { return std::make_unique<CheckNoImagesInLayer>(); }},
        {"ACT_PS_0007 placed, step without definition", kUndefined,
         R"([{"type": "placed", "id": "pl", "content": {"spots": ["Spot A"]}},
             {"type": "path", "id": "p", "stroke": {"spot": "Spot A"}, "width": 1}])",
         [] { return std::make_shared<DeletePlacedInLayer>("Target"); },
         [] { return std::make_unique<CheckNoPlacedInLayer>(); }},
        {"ACT_PS_0008 clipping paths", kAreas,
         R"([{"type": "group", "id": "g", "children": [
               {"type": "path", "id": "mask", "clip": true, "bounds": [0, 10, 10, 0]},
               {"type": "path", "id": "p", "fill": {"spot": "Spot A"}, "bounds": [0, 20, 20, 0]}]}])",
         [] { return std::make_shared<DeleteClipPathsInLayer>("Target"); },
         [] { return std::make_unique<CheckNoClipPathsInLayer>(); }},
        {"ACT_PS_0010 zero tints", kLines,
         R"([{"type": "path", "id": "z", "stroke": {"spot": "Spot A", "tint": 0}, "width": 1},
             {"type": "path", "id": "c", "stroke": {"cmyk": [0, 0.4, 0, 0.03]}, "width": 1},
             {"type": "path", "id": "ok", "stroke": {"spot": "Spot B", "tint": 0.5}, "width": 1}])",
         [] { return std::make_shared<FixZeroTintColorantsInLayer>("Target"); },
         [] { return std::make_unique<CheckMinimumColorantValueInLayer>(0.0, false); }, true},
        {"ACT_PS_0011 transparency", kInk,
         R"([{"type": "group", "id": "g", "blend": {"mode": 2, "opacity": 0.5}, "children": [
               {"type": "path", "id": "in", "fill": {"spot": "Spot A"}, "blend": {"opacity": 0.99998}}]},
             {"type": "raster", "id": "r", "space": "gray", "blend": {"mode": 1}},
             {"type": "path", "id": "ok", "fill": {"spot": "Spot A"}, "blend": {"opacity": 0.99999}}])",
         [] { return std::make_shared<ResetTransparencyInLayer>("Target"); },
         [] { return std::make_unique<CheckTransparencyInLayer>(); }},
        {"ACT_PS_0012 registration colour", kUndefined,
         R"([{"type": "path", "id": "r", "fill": {"spot": "Reg"}, "stroke": {"spot": "Reg"}, "width": 1},
             {"type": "path", "id": "ok", "fill": {"spot": "Spot A"}}])",
         [] { return std::make_shared<ResetRegistrationColorInLayer>("Target"); },
         [] { return std::make_unique<CheckNoRegistrationColorInLayer>(); }},
    };
    // Each row loads its own document and closes it at the end, so no row sees another's changes.
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        // The fixture is serialised to text because load takes the document's JSON string.
        load(fixture(row.step, json::parse(row.art)).dump());
        json const before = dump();
        // Without findings before the fix, the row would prove nothing. ASSERT returns from the
        // whole test, so later rows do not run either.
        ASSERT_GT(accepted(row.checker(), "Target"), 0u) << "the fixture shows nothing to repair";
        // The count in "Other" may be non-zero; it must only stay the same.
        std::size_t const elsewhere = accepted(row.checker(), "Other");

        // The rules document is kept in a variable so it outlives perform, which takes it by
        // reference.
        auto const rulesDocument = rules();
        row.action()->perform(*rulesDocument, taskFace);

        json const after = dump();
        EXPECT_EQ(accepted(row.checker(), "Target"), 0u);
        // Both "Target" layers of the fixture must differ, which shows that the fix walked each
        // layer of the name, not just the first.
        EXPECT_NE(layersNamed(after, "Target")[0], layersNamed(before, "Target")[0]);
        EXPECT_NE(layersNamed(after, "Target")[1], layersNamed(before, "Target")[1]);
        // Everything but the "Target" layers must be untouched, except the colorant the zero-tint
        // fix creates.
        json rest = withoutLayers(after, "Target");
        if (row.makesStandardColorant) {
            // The standard name comes from the row's step group and type, as in
            // TheStandardColorantIsMadeAndPaintsTheLayerAtFullTint.
            std::string const standard = ArtMetadata::ProcessingSteps::Info::getDefaultNameForNewColorant(
                {row.step["group"].get<std::string>(), row.step["type"].get<std::string>()});
            // The new colorant is expected as the last custom colour.
            EXPECT_EQ(rest["customColors"].back()["name"], standard);
            rest = withoutColour(rest, standard);
        }
        EXPECT_EQ(rest, withoutLayers(before, "Target"));
        EXPECT_EQ(accepted(row.checker(), "Other"), elsewhere);
        // A fix that applies must report nothing.
        EXPECT_EQ(messages(), Lines{});
        actions.close(current);
    }
}

// The paint each fix gives: its colorant at the old strength, black overprinting replacements 0.1 mm wide,
// inks raised to 5 %, overprint, black for the registration colour.
TEST_F(FixAction, RepaintsWithItsOwnColorantTintAndReplacement)
{
    // Each row pairs one fix with a single object before and the exact object expected after.
    struct Row {
        json step;
        ActionPtr action;
        char const* art;
        char const* expected;
    };
    std::vector<Row> const rows{
        {kInk, std::make_shared<FixOtherColorantsInLayer>("Target", "Spot A"),
         R"({"type": "path", "id": "b", "fill": {"spot": "Spot B", "tint": 0.4}})",
         R"({"type": "path", "id": "b", "fill": {"spot": "Spot A", "tint": 0.4}})"},
        // 0.1 mm are 0.1 * 72 / 25.4 points.
        {kLines, std::make_shared<SetObjectsInLayerToStrokeOnly>("Target"), R"({"type": "path", "id": "bare"})",
         R"({"type": "path", "id": "bare", "stroke": {"cmyk": [0, 0, 0, 1]}, "strokeOverprint": true,
             "width": 0.2834645669291339})"},
        {kAreas, std::make_shared<SetObjectsInLayerToFillOnly>("Target"), R"({"type": "path", "id": "bare"})",
         R"({"type": "path", "id": "bare", "fill": {"cmyk": [0, 0, 0, 1]}, "fillOverprint": true, "width": 0})"},
        {kLines, std::make_shared<FixZeroTintColorantsInLayer>("Target"),
         R"({"type": "path", "id": "z", "stroke": {"spot": "Spot A", "tint": 0}, "width": 1})",
         R"({"type": "path", "id": "z", "stroke": {"spot": "Spot A", "tint": 0.05}, "width": 1})"},
        // The overprint fix is offered for a die line too (a step kept off the artwork), and works there.
        {kDie, std::make_shared<SetObjectsInLayerToOverprint>("Target"),
         R"({"type": "path", "id": "d", "stroke": {"spot": "Spot A"}, "width": 1})",
         R"({"type": "path", "id": "d", "stroke": {"spot": "Spot A"}, "strokeOverprint": true, "width": 1})"},
        {kUndefined, std::make_shared<ResetRegistrationColorInLayer>("Target"),
         R"({"type": "path", "id": "r", "fill": {"spot": "Reg"}})",
         R"({"type": "path", "id": "r", "fill": {"cmyk": [0, 0, 0, 1]}})"},
    };
    for (Row const& row : rows) {
        // Rows have no name, so the action's type labels failures.
        SCOPED_TRACE(row.action->getType());
        // Wraps the one object in an array as the layer's art.
        load(fixture(row.step, json::array({json::parse(row.art)})).dump());
        row.action->perform(*rules(), taskFace);
        // Only the first object of the first "Target" layer is compared, but as a whole. Any added
        // or left-over key fails the row; for example, the fill-only fix must set "width" to 0.
        EXPECT_EQ(layersNamed(dump(), "Target")[0]["art"][0], json::parse(row.expected));
        actions.close(current);
    }
}

TEST_F(FixAction, DeletingImagesDeletesTheGroupTheyLeaveEmpty)
{
    // The ungrouped raster, a group holding only a raster, and a group holding a raster and a
    // path.
    load(fixture(kLines, json::parse(R"([
        {"type": "raster", "id": "r", "space": "gray"},
        {"type": "group", "id": "g", "children": [{"type": "raster", "id": "gr", "space": "gray"}]},
        {"type": "group", "id": "kept", "children": [{"type": "raster", "id": "kr", "space": "gray"},
                                                     {"type": "path", "id": "kp"}]}])"))
             .dump());
    DeleteImagesInLayer("Target").perform(*rules(), taskFace);
    // Only "kept" remains at top level: the raster "r" is deleted, and so is group "g", emptied by
    // its raster's deletion.
    EXPECT_EQ(layerOrder(dump())[0], "Target [kept]");
    // Inside "kept" only the path survives.
    EXPECT_EQ(layersNamed(dump(), "Target")[0]["art"][0]["children"],
              json::parse(R"([{"type": "path", "id": "kp"}])"));
}

TEST_F(FixAction, DeletingClipPathsKeepsTheirGroupWithItsContent)
{
    load(fixture(kAreas, json::parse(R"([{"type": "group", "id": "g", "children": [
        {"type": "path", "id": "mask", "clip": true, "bounds": [0, 10, 10, 0]},
        {"type": "path", "id": "p", "fill": {"spot": "Spot A"}, "bounds": [0, 20, 20, 0]}]}])"))
             .dump());
    DeleteClipPathsInLayer("Target").perform(*rules(), taskFace);
    // The group keeps its id and only the clip path leaves its children, so the content is no
    // longer masked but stays in place.
    json const group = layersNamed(dump(), "Target")[0]["art"][0];
    EXPECT_EQ(group["id"], "g");
    ASSERT_EQ(group["children"].size(), 1u);
    EXPECT_EQ(group["children"][0]["id"], "p");
}

// The standard colorant is that of the layer's step's definition, and only "Anywhere" steps have one here.
TEST_F(FixAction, TheStandardColorantIsMadeAndPaintsTheLayerAtFullTint)
{
    load(fixture(kInk, json::parse(R"([
        {"type": "path", "id": "b", "fill": {"spot": "Spot B", "tint": 0.4}},
        {"type": "path", "id": "c", "stroke": {"cmyk": [0.2, 0, 0, 0]}, "width": 1}])"))
             .dump());
    json const before = dump();
    // The triple mirrors the "Ink" step of the fixture. The ASSERT guards against an empty name,
    // which would make the checks below meaningless.
    std::string const standard =
        ArtMetadata::ProcessingSteps::Info::getDefaultNameForNewColorant({"FixTest", "Ink", ""});
    ASSERT_FALSE(standard.empty());

    SetStandardColorantInLayer("Target").perform(*rules(), taskFace);

    json const after = dump();
    EXPECT_EQ(after["customColors"].back()["name"], standard);
    // A spot without "tint" is the full-tint paint, replacing both the 0.4 tint of Spot B and the
    // process stroke.
    json const paint = {{"spot", standard}};
    // Every "Target" layer is checked, not only the first.
    for (json const& layer : layersNamed(after, "Target")) {
        EXPECT_EQ(layer["art"][0]["fill"], paint);
        EXPECT_EQ(layer["art"][1]["stroke"], paint);
    }
    // Apart from the new colorant, nothing outside "Target" changed.
    EXPECT_EQ(withoutColour(withoutLayers(after, "Target"), standard), withoutLayers(before, "Target"));
    // The other-colorants checker, given the standard name, now finds nothing in the layer.
    EXPECT_EQ(accepted(std::make_unique<CheckOtherColorantsInLayer>(standard), "Target"), 0u);
}

// Without an "Anywhere" step of a known definition there is no standard colorant: nothing is made or painted.
// A layer of the action's name without a step is artwork, which no fix touches.
TEST_F(FixAction, WhereTheFixDoesNotApplyNothingChanges)
{
    struct Row {
        std::string name;
        json document;
        ActionPtr action;
    };
    // A zero-tint stroke that FixZeroTintColorantsInLayer would repair in a step that applies.
    json const zeroTint = json::parse(R"([{"type": "path", "id": "z", "stroke": {"spot": "Spot A", "tint": 0},
                                           "width": 1}])");
    // Each row is a case where the fix must leave the whole dump and the messages unchanged.
    std::vector<Row> const rows{
        {"ACT_PS_0010, step positioned off the bleed area", fixture(kDie, zeroTint),
         std::make_shared<FixZeroTintColorantsInLayer>("Target")},
        {"ACT_PS_0004, step without definition",
         fixture(kUndefined, json::parse(R"([{"type": "path", "id": "b", "fill": {"spot": "Spot B"}}])")),
         std::make_shared<SetStandardColorantInLayer>("Target")},
        {"ACT_PS_0004, no layer of that name",
         fixture(kInk, json::parse(R"([{"type": "path", "id": "b", "fill": {"spot": "Spot B"}}])")),
         std::make_shared<SetStandardColorantInLayer>("target")},
        {"ACT_PS_0010, layer without step",
         json{{"customColors", kColors}, {"layers", {{{"name", "Target"}, {"art", zeroTint}}}}},
         std::make_shared<FixZeroTintColorantsInLayer>("Target")},
        {"ACT_PS_0002, layer without step",
         json{{"customColors", kColors},
              {"layers", {{{"name", "Target"},
                           {"art", {{{"type", "path"}, {"id", "k"}, {"fill", {{"spot", "Spot A"}}}},
                                    {{"type", "raster"}, {"id", "r"}, {"space", "gray"}, {"overprint", false}}}}}}}},
         std::make_shared<SetObjectsInLayerToOverprint>("Target")},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        // The document is serialised as given; nothing is added for the row.
        load(row.document.dump());
        json const before = dump();
        row.action->perform(*rules(), taskFace);
        // Comparing the whole dump also covers colours, so no standard colorant may be created
        // either.
        EXPECT_EQ(dump(), before);
        EXPECT_EQ(messages(), Lines{});
        actions.close(current);
    }
}

// A colorant that is neither a process ink nor a colour of the document would paint with nothing.
TEST_F(FixAction, AColorantThatResolvesToNothingRepaintsNothing)
{
    // Spot B in a fill and in text, plus a process stroke, all candidates for repainting.
    load(fixture(kInk, json::parse(R"([
        {"type": "path", "id": "b", "fill": {"spot": "Spot B"}, "stroke": {"cmyk": [0, 1, 0, 0]}, "width": 1},
        {"type": "text", "id": "t", "lines": [[{"text": "Hi", "fill": {"spot": "Spot B"}, "fillOn": true}]]}])"))
             .dump());
    json const before = dump();
    // "Gone" is neither a process ink nor a custom colour of the fixture, so no object changes.
    FixOtherColorantsInLayer("Target", "Gone").perform(*rules(), taskFace);
    EXPECT_EQ(dump(), before);
}

TEST_F(FixAction, ReorderingMovesTheLastLayerOfItsNameAboveTheFirstArtworkLayer)
{
    // A null step leaves out the "step" key, making an artwork layer. Each layer holds one path,
    // whose id shows in layerOrder.
    auto const layer = [](std::string const& name, json const& step, std::string const& id) {
        json result = {{"name", name}, {"art", {{{"type", "path"}, {"id", id}}}}};
        if (!step.is_null()) result["step"] = step;
        return result;
    };
    struct Row {
        std::string name;
        json layers;
        Lines expected;
    };
    // Expected orders are listed the way layerOrder lists them; the fix puts the moved layer
    // before the first artwork layer.
    std::vector<Row> const rows{
        {"the only layer", {layer("Target", kInk, "x")}, {"Target [x]"}},
        {"no artwork layer", {layer("White", kInk, "w"), layer("Target", kInk, "x")}, {"White [w]", "Target [x]"}},
        {"below the artwork",
         {layer("White", kInk, "w"), layer("Artwork", nullptr, "a"), layer("Target", kInk, "x")},
         {"White [w]", "Target [x]", "Artwork [a]"}},
        {"steps without definition are passed over, defined ones off the bleed are artwork",
         {layer("Odd", kUndefined, "u"), layer("Die", kDie, "d"), layer("Target", kInk, "x")},
         {"Odd [u]", "Target [x]", "Die [d]"}},
        {"of two layers of the name, the last moves",
         {layer("Target", kInk, "x1"), layer("Artwork", nullptr, "a"), layer("Target", kInk, "x2")},
         {"Target [x1]", "Target [x2]", "Artwork [a]"}},
        {"a layer of the name is never the artwork",
         {layer("Target", nullptr, "x1"), layer("Target", kInk, "x2"), layer("Artwork", nullptr, "a")},
         {"Target [x1]", "Target [x2]", "Artwork [a]"}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        load(json{{"layers", row.layers}}.dump());
        // Each row uses kUp.
        ReorderProcessingStepLayer("Target", ReorderProcessingStepLayer::kUp).perform(*rules(), taskFace);
        EXPECT_EQ(layerOrder(dump()), row.expected);
        EXPECT_EQ(messages(), Lines{});
        actions.close(current);
    }
}

// An action told the layers its alert was raised for acts on those only, each as the step it had then asks: a
// layer that shares their name, or one whose step has changed since, is left as it is.
TEST_F(FixAction, AnActionToldItsLayersActsOnThoseOnly)
{
    using ArtMetadata::ProcessingSteps::Info;
    // Two steps of one group whose standard colorants must differ, so the second row can show each
    // layer got its own.
    std::string const ink = Info::getDefaultNameForNewColorant({"FixTest", "Ink", ""});
    std::string const lines = Info::getDefaultNameForNewColorant({"FixTest", "Lines", ""});
    ASSERT_FALSE(ink.empty());
    ASSERT_NE(ink, lines);
    json const spotB = {{"spot", "Spot B"}};
    // Every layer is named "Target", so only the layers told to the action tell them apart.
    auto const layer = [](json const& step, json const& art) {
        json result = {{"name", "Target"}, {"art", {art}}};
        if (!step.is_null()) result["step"] = step;
        return result;
    };
    json const fill = {{"type", "path"}, {"id", "f"}, {"fill", spotB}};
    json const stroke = {{"type", "path"}, {"id", "s"}, {"stroke", spotB}, {"width", 1}};
    struct Row {
        std::string what;
        json layers;
        std::function<std::shared_ptr<StepLayerAction>()> action;
        std::vector<std::size_t> told;   // the layers added to the action, by index
        std::function<void()> meanwhile; // between the alert and the fix
        std::vector<json> paints;        // after: the paint of each layer's object, {key: colour}
    };
    // Rows: only the told layer; both with their own colorant; a step changed after the alert; a
    // step-less layer told anyway.
    std::vector<Row> const rows{
        {"the first of two layers of the name",
         {layer(kInk, fill), layer(kInk, fill)},
         [] { return std::make_shared<FixOtherColorantsInLayer>("Target", "Spot A"); }, {0}, [] {},
         {json{{"fill", {{"spot", "Spot A"}}}}, json{{"fill", spotB}}}},
        {"each layer with its own step's standard colorant",
         {layer(kInk, fill), layer(kLines, stroke)},
         [] { return std::make_shared<SetStandardColorantInLayer>("Target"); }, {0, 1}, [] {},
         {json{{"fill", {{"spot", ink}}}}, json{{"stroke", {{"spot", lines}}}}}},
        {"a layer whose step changed since is left alone",
         {layer(kInk, fill), layer(kLines, stroke)},
         [] { return std::make_shared<SetStandardColorantInLayer>("Target"); }, {0, 1},
         [this] {
             // Gives layer 0 the Lines step after it was told as Ink, so the action must skip it.
             AIPluginCore::DocumentPtr host = rules()->getHostDocument();
             host->getLayers(host)[0]->setProcessingStep({"FixTest", "Lines", ""});
         },
         {json{{"fill", spotB}}, json{{"stroke", {{"spot", lines}}}}}},
        {"a layer without step is never painted",
         {layer(nullptr, fill), layer(kInk, fill)},
         [] { return std::make_shared<SetStandardColorantInLayer>("Target"); }, {0, 1}, [] {},
         {json{{"fill", spotB}}, json{{"fill", {{"spot", ink}}}}}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.what);
        // The custom colours are included so that Spot A and Spot B exist in the document.
        load(json{{"customColors", kColors}, {"layers", row.layers}}.dump());
        std::shared_ptr<StepLayerAction> const action = row.action();
        AIPluginCore::DocumentPtr host = rules()->getHostDocument();
        // Host layers come in the same order as the "layers" array, so indices in `told` and
        // `paints` agree.
        std::vector<AIPluginCore::LayerPtr> const layers = host->getLayers(host);
        // at() throws on an index beyond the document's layers.
        for (std::size_t index : row.told) action->addLayer(*layers.at(index));
        // Runs after the layers are told and before the fix, the window between the alert and the
        // fix.
        row.meanwhile();
        action->perform(*rules(), taskFace);
        json const after = dump();
        for (std::size_t index = 0; index < row.layers.size(); ++index) {
            json const& art = after["layers"][index]["art"][0];
            // Only the keys listed for a layer are checked. value() returns null for a missing
            // key, which fails against any expected paint.
            for (auto const& [key, paint] : row.paints.at(index).items())
                EXPECT_EQ(art.value(key, json()), paint) << index;
        }
        EXPECT_EQ(messages(), Lines{});
        actions.close(current);
    }

    // The move: the step layer it was told goes above the artwork, also above an artwork layer of its name.
    load(json{{"layers", {{{"name", "Target"}, {"art", {{{"type", "path"}, {"id", "box"}}}}},
                          {{"name", "Artwork"}, {"art", {{{"type", "path"}, {"id", "a"}}}}},
                          {{"name", "Target"}, {"step", kInk}, {"art", {{{"type", "path"}, {"id", "die"}}}}}}}}
             .dump());
    // The step-less "Target" at index 0 would also match the name, so the told layer at index 2 is
    // the one that moves.
    ReorderProcessingStepLayer move("Target", ReorderProcessingStepLayer::kUp);
    AIPluginCore::DocumentPtr host = rules()->getHostDocument();
    move.addLayer(*host->getLayers(host).at(2));
    move.perform(*rules(), taskFace);
    // The told layer goes first, ahead of both the artwork layer "Artwork" and the step-less
    // "Target".
    EXPECT_EQ(layerOrder(dump()), (Lines{"Target [die]", "Target [box]", "Artwork [a]"}));
}

TEST_F(FixAction, AMoveTheHostRefusesIsReportedAndLeavesTheOrder)
{
    load(R"({"layers": [{"name": "Artwork", "art": [{"type": "path", "id": "a"}]},
                        {"name": "Target", "step": {"group": "FixTest", "type": "Ink"},
                         "art": [{"type": "path", "id": "x"}]}]})");
    // The next SetLayerTitle call in the simulated host fails with kBadParameterErr, which makes
    // the reorder fail.
    host.failNext(kAILayerSuite, "SetLayerTitle", kBadParameterErr);
    ReorderProcessingStepLayer("Target", ReorderProcessingStepLayer::kDown).perform(*rules(), taskFace);
    // The failed move leaves the layer order as loaded.
    EXPECT_EQ(layerOrder(dump()), (Lines{"Artwork [a]", "Target [x]"}));
    // The failure reaches the messages with the layer's name in it.
    EXPECT_EQ(messages(),
              Lines{"Layer could not be re-ordered: com.nimbrel.aisorvanta: Layer Target could not be re-ordered"});
}

TEST_F(FixAction, DescriptionsNameTheLayerAndTheColorant)
{
    struct Row {
        ActionPtr action;
        std::string expected;
    };
    // Descriptions are the type followed by the layer name; only ACT_PS_0001 adds "with" and the
    // colorant.
    std::vector<Row> const rows{
        {std::make_shared<FixOtherColorantsInLayer>("Die Cut", "Spot A"), "ACT_PS_0001 Die Cut with Spot A"},
        {std::make_shared<SetStandardColorantInLayer>("Varnish"), "ACT_PS_0004 Varnish"},
        {std::make_shared<FixZeroTintColorantsInLayer>("White"), "ACT_PS_0010 White"},
        {std::make_shared<ReorderProcessingStepLayer>("White", ReorderProcessingStepLayer::kDown),
         "ACT_PS_0009 White"},
        {std::make_shared<DeleteImagesInLayer>("Braille"), "ACT_PS_0006 Braille"},
    };
    for (Row const& row : rows) EXPECT_EQ(row.action->getDescription(), row.expected);
}

TEST_F(FixAction, EachClassHasItsOwnType)
{
    // The order here is the type numbering: the element at index i must have the type numbered i +
    // 1.
    std::vector<ActionPtr> const actions{
        std::make_shared<FixOtherColorantsInLayer>("L", "C"),
        std::make_shared<SetObjectsInLayerToOverprint>("L"),
        std::make_shared<SetObjectsInLayerToStrokeOnly>("L"),
        std::make_shared<SetStandardColorantInLayer>("L"),
        std::make_shared<SetObjectsInLayerToFillOnly>("L"),
        std::make_shared<DeleteImagesInLayer>("L"),
        std::make_shared<DeletePlacedInLayer>("L"),
        std::make_shared<DeleteClipPathsInLayer>("L"),
        std::make_shared<ReorderProcessingStepLayer>("L", ReorderProcessingStepLayer::kUp),
        std::make_shared<FixZeroTintColorantsInLayer>("L"),
        std::make_shared<ResetTransparencyInLayer>("L"),
        std::make_shared<ResetRegistrationColorInLayer>("L"),
    };
    // The count must match kActionTypes, so every listed type has its class here.
    ASSERT_EQ(actions.size(), kActionTypes.size());
    for (std::size_t i = 0; i < actions.size(); ++i) {
        // Pads to four digits. For example, i = 0 gives "1" and "ACT_PS_0001", and i = 11 gives
        // "12" and "ACT_PS_0012".
        std::string const number = std::to_string(i + 1);
        EXPECT_EQ(actions[i]->getType(), "ACT_PS_" + std::string(4 - number.size(), '0') + number);
        // The class's type must also equal its entry in kActionTypes.
        EXPECT_EQ(actions[i]->getType(), kActionTypes[i]);
    }
}

} // namespace
} // namespace Nimbrel::AISorvanta::Trevalis::Actions
