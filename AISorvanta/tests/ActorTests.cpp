// The plug-in's actors in check-and-act walks over small documents: each changes exactly what it says.
#include "AISorvanta/Visitors/Actors.h"

#include "AIPluginCore/ArtChecker.h"
#include "AIPluginCore/CheckAndActArtVisitor.h"
#include "AIPluginCore/Layer.h"
#include "AISorvanta/Logging.h"
#include "AISorvanta/tests/StepLayersTestSupport.h"
#include "SystemCore/tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Nimbrel::AISorvanta::Visitors::Actors {
namespace {

using AIPluginCore::Color;
using AIPluginCore::PaintStyles;
using AIPluginCore::Visitors::CheckAndActArtVisitor;
using nlohmann::json;
using namespace Testing::TestSteps;

// Accepts every node: leaves, groups before their content, text objects after their runs, and all paint.
class AcceptAll : public AIPluginCore::Visitors::Checkers::ArtChecker {
public:
    // Every check hook overridden here answers true, so the paired actor sees every node the
    // visitor reaches.
    AcceptAll() : ArtChecker(true) {}
    bool checkGroupBefore(AIArtHandle&) override { return true; }
    bool checkTextAfter(AIArtHandle&) override { return true; }
    bool checkFillStyle(AIFillStyle const&) override { return true; }
    bool checkStrokeStyle(AIStrokeStyle const&) override { return true; }
    bool checkColor(AIColor const&) override { return true; }
};

// One object of every kind, in one layer.
char const* const kEveryKind = R"({"customColors": [{"name": "Gold", "flags": "spot", "lab": [70, 5, 60]}],
  "layers": [{"name": "L", "art": [
    {"type": "path", "id": "path", "fill": {"cmyk": [0, 0.4, 0, 0.03]}, "stroke": {"spot": "Gold", "tint": 0.5}, "width": 1},
    {"type": "compound", "id": "compound", "children": [
      {"type": "path", "id": "hole1", "fill": {"cmyk": [0, 0, 0, 0.5]}, "fillOverprint": true},
      {"type": "path", "id": "hole2", "fill": {"cmyk": [0, 0, 0, 0.5]}, "fillOverprint": true}]},
    {"type": "text", "id": "text", "lines": [[
      {"text": "ab", "fill": {"cmyk": [0, 1, 1, 0]}, "fillOn": true, "strokeOn": false, "fillOverprint": false, "strokeOverprint": false},
      {"text": "c", "stroke": {"spot": "Gold"}, "strokeOn": true, "fillOn": false, "fillOverprint": true, "strokeOverprint": false}]]},
    {"type": "raster", "id": "raster", "colorized": true, "fill": {"cmyk": [0, 0, 0, 0.2]}, "overprint": true,
     "blend": {"opacity": 0.5}},
    {"type": "placed", "id": "placed", "content": {"process": [0, 0.2, 0.4, 0]}, "blend": {"mode": 2}},
    {"type": "group", "id": "group", "blend": {"mode": 2, "opacity": 0.5}, "children": [
      {"type": "path", "id": "inner", "stroke": {"cmyk": [0, 0, 0, 0.6]}, "strokeOverprint": true}]},
    {"type": "group", "id": "clipped", "children": [
      {"type": "path", "id": "mask", "clip": true, "stroke": {"cmyk": [0, 0, 0, 1]}, "blend": {"opacity": 0.5}},
      {"type": "path", "id": "inside", "fill": {"cmyk": [0, 1, 1, 0]}}]},
    {"type": "path", "id": "gradient", "fill": {"gradient": [{"cmyk": [1, 0, 0, 0]}, {"spot": "Gold", "tint": 0.3}]}}
  ]}]})";

// The JSON pointer of the object with that id in a document's form.
json::json_pointer find(json const& form, json::json_pointer const& at, std::string const& id)
{
    // Depth-first search through "layers", "art" and "children", in that order; the first object
    // whose "id" matches wins, and an empty pointer means not found.
    json const& node = form[at];
    if (node.is_object() && node.value("id", "") == id) return at;
    for (char const* key : {"layers", "art", "children"}) {
        if (!node.is_object() || !node.contains(key)) continue;
        for (std::size_t index = 0; index < node[key].size(); ++index) {
            // Each child is addressed as key then index, e.g. /layers/0/art/3.
            json::json_pointer const found = find(form, at / key / index, id);
            if (!found.empty()) return found;
        }
    }
    return json::json_pointer();
}

// A change of one field of one object: a new value, or null for a field that goes away.
struct Change {
    std::string id;
    // Resolved relative to the object, e.g. "/lines/0/1/stroke" inside a text object.
    std::string field; // a JSON pointer inside the object
    json value;
};

json applied(json form, std::vector<Change> const& changes)
{
    for (Change const& change : changes) {
        json::json_pointer const object = find(form, json::json_pointer(), change.id);
        // A missing id fails the test but lets the loop go on, so the other changes are still
        // applied.
        EXPECT_FALSE(object.empty()) << change.id;
        json::json_pointer const field = object / json::json_pointer(change.field);
        // Null erases the last token from its parent object; any other value sets or creates the
        // field. Example: {"path", "/stroke", null} removes "stroke" from the path.
        if (change.value.is_null()) form[field.parent_pointer()].erase(field.back());
        else form[field] = change.value;
    }
    return form;
}

json cmyk(double c, double m, double y, double k) { return {{"cmyk", {c, m, y, k}}}; }
// Full tint omits the "tint" key, matching how the dump writes a spot colour at 100 %; gold(0.4)
// gives {"spot": "Gold", "tint": 0.4}.
json gold(double tint) { return tint == 1.0 ? json{{"spot", "Gold"}} : json{{"spot", "Gold"}, {"tint", tint}}; }
// The width of the ready-made strokes, 0.1 mm, in points.
double const kThinStroke = 0.1 * AIPluginCore::kMillimetresToPoints;

class ActorTest : public Testing::StepDocuments {
protected:
    // Walks the whole document with AcceptAll, so the actor acts on every node.
    void walk(std::unique_ptr<ArtActor> actor)
    {
        CheckAndActArtVisitor visitor(std::make_unique<AcceptAll>(), std::move(actor));
        document->acceptArtVisitor(document, visitor);
    }
};

// Each row loads a fresh document, walks one actor, and expects the dump to equal the earlier dump
// with exactly the listed changes; any other difference fails.
TEST_F(ActorTest, EachActorChangesExactlyItsPartOfEveryKindOfObject)
{
    using Make = std::function<std::unique_ptr<ArtActor>()>;
    struct Row {
        char const* what;
        Make make;
        std::vector<Change> changes;
    };
    // SetColor with Cyan at tint 0 is expected to come out as all-zero CMYK wherever it paints.
    json const white = cmyk(0, 0, 0, 0);
    // SetColorantsTint example: path fill (0, 0.4, 0, 0.03) becomes (0.05, 0.4, 0.05, 0.05): every
    // ink below 5 % rises to it, and 0.4 stays. In SetSingleColorant, the same fill becomes Gold
    // at 0.4, its strongest ink.
    std::vector<Row> const rows = {
        // Gradient stops are copies: a gradient keeps its colours. A compound path's paint is read from and
        // written to its first path.
        {"SetColor", [] { return std::make_unique<SetColor>(Color(std::string("Cyan"), 0.0)); },
         {{"path", "/fill", white}, {"path", "/stroke", white}, {"hole1", "/fill", white},
          {"text", "/lines/0/0/fill", white}, {"text", "/lines/0/1/stroke", white}, {"raster", "/fill", white},
          {"inner", "/stroke", white}, {"mask", "/stroke", white}, {"inside", "/fill", white}}},
        // Inks at 0 count; images are not asked; a gradient is not changed.
        {"SetColorantsTint raise to 5 %",
         [] { return std::make_unique<SetColorantsTint>(0.05, SetColorantsTint::kRaiseToTint); },
         {{"path", "/fill", cmyk(0.05, 0.4, 0.05, 0.05)}, {"hole1", "/fill", cmyk(0.05, 0.05, 0.05, 0.5)},
          {"hole2", "/fill", cmyk(0.05, 0.05, 0.05, 0.5)}, {"text", "/lines/0/0/fill", cmyk(0.05, 1, 1, 0.05)},
          {"inner", "/stroke", cmyk(0.05, 0.05, 0.05, 0.6)}, {"mask", "/stroke", cmyk(0.05, 0.05, 0.05, 1)},
          {"inside", "/fill", cmyk(0.05, 1, 1, 0.05)}}},
        // The strongest ink of the old colour becomes the tint; a gradient becomes one flat colour.
        {"SetSingleColorant Gold", [] { return std::make_unique<SetSingleColorant>("Gold", false); },
         {{"path", "/fill", gold(0.4)}, {"hole1", "/fill", gold(0.5)}, {"hole2", "/fill", gold(0.5)},
          {"text", "/lines/0/0/fill", gold(1)}, {"raster", "/fill", gold(0.2)}, {"inner", "/stroke", gold(0.6)},
          {"mask", "/stroke", gold(1)}, {"inside", "/fill", gold(1)}, {"gradient", "/fill", gold(1)}}},
        // Clipping paths keep their paint; art without fill gets the black overprinting fill in the colour of
        // its stroke.
        {"SetToFillOnly", [] { return std::make_unique<SetToFillOnly>(PaintStyles::createBlackOverprintFill()); },
         {{"path", "/stroke", nullptr},
          {"text", "/lines/0/1/fill", gold(1)}, {"text", "/lines/0/1/fillOn", true},
          {"text", "/lines/0/1/strokeOn", false}, {"inner", "/stroke", nullptr},
          {"inner", "/strokeOverprint", false}, {"inner", "/fill", cmyk(0, 0, 0, 0.6)},
          {"inner", "/fillOverprint", true}, {"inner", "/width", 0}}},
        {"SetToStrokeOnly",
         [] { return std::make_unique<SetToStrokeOnly>(PaintStyles::createBlackOverprintStroke(0.1)); },
         {{"path", "/fill", nullptr},
          {"hole1", "/fill", nullptr}, {"hole1", "/fillOverprint", false}, {"hole1", "/stroke", cmyk(0, 0, 0, 0.5)},
          {"hole1", "/strokeOverprint", true}, {"hole1", "/width", kThinStroke},
          {"hole2", "/fill", nullptr}, {"hole2", "/fillOverprint", false}, {"hole2", "/stroke", cmyk(0, 0, 0, 0.5)},
          {"hole2", "/strokeOverprint", true}, {"hole2", "/width", kThinStroke},
          {"text", "/lines/0/0/stroke", cmyk(0, 1, 1, 0)}, {"text", "/lines/0/0/strokeOn", true},
          {"text", "/lines/0/0/fillOn", false},
          {"inside", "/fill", nullptr}, {"inside", "/stroke", cmyk(0, 1, 1, 0)},
          {"inside", "/strokeOverprint", true}, {"inside", "/width", kThinStroke},
          {"gradient", "/fill", nullptr},
          {"gradient", "/stroke", {{"gradient", {cmyk(1, 0, 0, 0), gold(0.3)}}}},
          {"gradient", "/strokeOverprint", true}, {"gradient", "/width", kThinStroke}}},
        {"SetToKnockout", [] { return std::make_unique<SetToKnockout>(); },
         {{"hole1", "/fillOverprint", false}, {"raster", "/overprint", false},
          {"inner", "/strokeOverprint", false}}},
        // Text gets overprint where it assigns it, painted or not.
        {"SetToOverprint", [] { return std::make_unique<SetToOverprint>(); },
         {{"path", "/fillOverprint", true}, {"path", "/strokeOverprint", true},
          {"text", "/lines/0/0/fillOverprint", true}, {"text", "/lines/0/0/strokeOverprint", true},
          {"text", "/lines/0/1/strokeOverprint", true}, {"mask", "/strokeOverprint", true},
          {"inside", "/fillOverprint", true}, {"gradient", "/fillOverprint", true}}},
        // Clipping paths keep their transparency.
        {"ResetTransparency", [] { return std::make_unique<ResetTransparency>(); },
         {{"raster", "/blend/opacity", 1.0}, {"placed", "/blend/mode", 0}, {"group", "/blend/mode", 0},
          {"group", "/blend/opacity", 1.0}}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.what);
        loadDocument(kEveryKind);
        json const before = dump();
        walk(row.make());
        // On failure, prints the layer's art as it is after the walk.
        EXPECT_EQ(dump(), applied(before, row.changes)) << dump()["layers"][0]["art"].dump();
        // Closing between rows makes the next row load from scratch.
        actions.close(handle);
    }
}

// Without deleteEmptied, containers stay but are emptied; with it, only the text object is left in
// the layer.
TEST_F(ActorTest, DeletingLeavesTextAndEmptiesOrDeletesContainers)
{
    struct Row {
        bool deleteEmptied;
        json art; // the layer's art afterwards, as ids
    };
    std::vector<Row> const rows = {
        {false, {"compound", "text", "group", "clipped"}},
        {true, {"text"}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.deleteEmptied);
        loadDocument(kEveryKind);
        walk(std::make_unique<DeleteObjects>(row.deleteEmptied));
        json left = json::array();
        json const form = dump();
        for (json const& art : form["layers"][0]["art"]) {
            left.push_back(art["id"]);
            // Every container that stays is expected to have lost its children entirely, not kept
            // an empty list.
            EXPECT_FALSE(art.contains("children")) << art.dump();
        }
        EXPECT_EQ(left, row.art);
        actions.close(handle);
    }
}

// Deleting with deleteEmptied still keeps the layer, its step and an empty art list.
TEST_F(ActorTest, DeletingAllArtOfALayerKeepsTheLayerAndItsStep)
{
    loadDocument(R"({"layers": [{"name": "images", "step": {"group": "LayerTestDie", "type": "Cut"}, "art": [
      {"type": "raster", "id": "photo", "space": "gray"}, {"type": "placed", "id": "logo"}]}]})");
    walk(std::make_unique<DeleteObjects>(true));
    EXPECT_EQ(dump()["layers"],
              (json{{{"name", "images"}, {"step", {{"group", "LayerTestDie"}, {"type", "Cut"}}}, {"art", json::array()}}}));
}

TEST_F(ActorTest, SetColorantsTintModes)
{
    struct Row {
        double tint;
        SetColorantsTint::Change change;
        json fill;
        json after;
    };
    // Traces: raising to 0.05 turns Gold at 0 into 0.05 and yellow 0.04 into 0.05; setting 0.5
    // leaves Gold at 0.50005 alone; setting 0.5 turns every ink of (0, 1, 0, 0.2) into 0.5;
    // lowering to 0.3 cuts magenta 1 to 0.3 and keeps black 0.2; change mode 3 leaves the fill as
    // it was.
    std::vector<Row> const rows = {
        {0.05, SetColorantsTint::kRaiseToTint, gold(0.0), gold(0.05)},
        {0.05, SetColorantsTint::kRaiseToTint, cmyk(0.2, 0.3, 0.04, 0.5), cmyk(0.2, 0.3, 0.05, 0.5)},
        {0.5, SetColorantsTint::kSetTint, gold(0.50005), gold(0.50005)},
        {0.5, SetColorantsTint::kSetTint, cmyk(0, 1, 0, 0.2), cmyk(0.5, 0.5, 0.5, 0.5)},
        {0.3, SetColorantsTint::kLowerToTint, cmyk(0, 1, 0, 0.2), cmyk(0, 0.3, 0, 0.2)},
        {0.3, static_cast<SetColorantsTint::Change>(3), cmyk(0, 1, 0, 0.2), cmyk(0, 1, 0, 0.2)},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.fill.dump() + " mode " + std::to_string(row.change));
        json form = json::parse(R"({"customColors": [{"name": "Gold", "flags": "spot", "lab": [70, 5, 60]}],
          "layers": [{"name": "L", "art": [{"type": "path", "id": "p"}]}]})");
        form["layers"][0]["art"][0]["fill"] = row.fill;
        loadDocument(form.dump());
        // Counts path-style writes so a row whose fill must stay expects no write at all, and a
        // changed fill exactly one.
        std::size_t const writes = host.countCalls("AI Path Style Suite", "SetPathStyle");
        walk(std::make_unique<SetColorantsTint>(row.tint, row.change));
        EXPECT_EQ(dump()["layers"][0]["art"][0]["fill"], row.after);
        EXPECT_EQ(host.countCalls("AI Path Style Suite", "SetPathStyle") - writes, row.fill == row.after ? 0u : 1u);
        actions.close(handle);
    }
}

// One name lookup for the whole walk, although many objects get the colorant.
TEST_F(ActorTest, SetSingleColorantLooksTheColorantUpOncePerWalk)
{
    loadDocument(kEveryKind);
    std::size_t const lookups = host.countCalls("AI Custom Color Suite", "GetCustomColorByName");
    walk(std::make_unique<SetSingleColorant>("Gold", true));
    EXPECT_EQ(host.countCalls("AI Custom Color Suite", "GetCustomColorByName") - lookups, 1u);
    EXPECT_EQ(dump()["layers"][0]["art"][0]["fill"], gold(1));
}

TEST_F(ActorTest, SetSingleColorantWithAColorantTheDocumentLacksLeavesTheArtAndWarnsOnce)
{
    // For each name the document lacks, the art must stay unchanged and a single warning be logged
    // for the whole walk.
    for (std::string const name : {"Silver", ""}) {
        SCOPED_TRACE(name);
        loadDocument(kEveryKind);
        json const before = dump();
        Testing::LogCapture log(getLogger());
        walk(std::make_unique<SetSingleColorant>(name, false));
        EXPECT_EQ(dump(), before);
        EXPECT_EQ(log.lines(), (std::vector<std::string>{"WARN the colorant \"" + name +
                                                         "\" is neither a process ink nor a colour of the "
                                                         "document; the art keeps its paint"}));
        actions.close(handle);
    }
}

TEST_F(ActorTest, SetSingleColorantBlackMakesRegistrationColourProcessBlack)
{
    loadDocument(R"({"customColors": [{"name": "All", "flags": "registration", "cmyk": [1, 1, 1, 1]}],
      "layers": [{"name": "L", "art": [{"type": "path", "id": "p", "fill": {"spot": "All", "tint": 0.5}}]}]})");
    // Calls actOnColor directly on the registration colour at tint 0.5 and expects process black
    // at full strength and the changed flag set; then a full walk must write the same fill into
    // the document.
    SetSingleColorant actor("Black", true);
    AIColor registration = Color(std::string("All"), 0.5).getAIColor();
    ASSERT_EQ(registration.kind, kCustomColor);
    bool changed = false;
    actor.actOnColor(registration, changed);
    EXPECT_TRUE(changed);
    EXPECT_EQ(registration.kind, kFourColor);
    EXPECT_EQ((std::vector<double>{registration.c.f.cyan, registration.c.f.magenta, registration.c.f.yellow,
                                   registration.c.f.black}),
              (std::vector<double>{0, 0, 0, 1}));
    walk(std::make_unique<SetSingleColorant>("Black", true));
    EXPECT_EQ(dump()["layers"][0]["art"][0]["fill"], cmyk(0, 0, 0, 1));
}

TEST_F(ActorTest, ResetTransparencyLeavesNearlyOpaqueArt)
{
    // An opacity of 0.999995 counts as opaque, so the walk must leave the document exactly as it
    // was.
    loadDocument(R"({"layers": [{"name": "L", "art": [
      {"type": "group", "id": "g", "blend": {"opacity": 0.999995}, "children": []}]}]})");
    json const before = dump();
    walk(std::make_unique<ResetTransparency>());
    EXPECT_EQ(dump(), before);
}

TEST_F(ActorTest, AStepLayerIsMovedAboveTheFirstLayerThatIsOrdinaryOrNotAnywhere)
{
    struct Row {
        char const* what;
        json layers; // name and step (null: none) from the top
        std::vector<std::string> order;
    };
    auto layer = [](char const* name, ArtMetadata::ProcessingSteps::ProcessingStep const* step) {
        json form = {{"name", name}, {"art", json::array()}};
        if (step) form["step"] = {{"group", step->getGroup()}, {"type", step->getType()}};
        return form;
    };
    // Rows, layers listed from the top: B, A (Cut), move (Mark) gives move, B, A; A (Cut), U
    // (Undefined), P (Plate), move (Mark) puts move just above P, passing over U; with no
    // reference layer the order stays.
    std::vector<Row> const rows = {
        {"above the first ordinary layer", {layer("B", nullptr), layer("A", &kCut), layer("move", &kMark)},
         {"move", "B", "A"}},
        {"undefined steps are passed over",
         {layer("A", &kCut), layer("U", &kUndefined), layer("P", &kPlate), layer("move", &kMark)},
         {"A", "U", "move", "P"}},
        {"no reference: nothing moves", {layer("move", &kCut), layer("A", &kMark)}, {"move", "A"}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.what);
        loadDocument(json{{"layers", row.layers}}.dump());
        // Wraps the handle of the layer named "move" so the actor knows which layer to move.
        AIPluginCore::Layer moved(document, actions.findLayer(handle, "move"));
        walk(std::make_unique<ReorderProcessingStepLayer>(moved, ReorderProcessingStepLayer::kUp));
        std::vector<std::string> order;
        json const form = dump();
        for (json const& layerForm : form["layers"]) order.push_back(layerForm["name"]);
        EXPECT_EQ(order, row.order);
        actions.close(handle);
    }
}

} // namespace
} // namespace Nimbrel::AISorvanta::Visitors::Actors
