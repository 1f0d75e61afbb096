// The preflight's selectors on small fixture documents: each selects, in the layers of its name, exactly the
// art its alert is about, and keeps what was selected before.
#include "AISorvanta/Trevalis/Selectors.h"

#include "AISorvanta/Visitors/Checkers.h"
#include "AISorvanta/tests/FixesTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Nimbrel::AISorvanta::Trevalis::Selectors {
namespace {

using namespace Nimbrel::AISorvanta::Testing;
using nlohmann::json;
using Box = AIPluginCore::Visitors::GetArtBoundingBox::Box;
using Item = AIPluginCore::Visitors::GetArtBoundingBox::NestedBoundsItem;
using SelectorPtr = Nimbrel::Trevalis::Selectors::SelectorPtr;
using Ids = std::set<std::string>;

// The dump with every object's selection mark removed.
json withoutSelection(json objects)
{
    // Recurses through objects and arrays so that nested children lose their mark too; the
    // argument is taken by value, so the caller's JSON is left as it was.
    if (objects.is_object()) {
        objects.erase("selected");
        for (auto& [key, value] : objects.items()) value = withoutSelection(value);
    } else if (objects.is_array()) {
        for (auto& value : objects) value = withoutSelection(value);
    }
    return objects;
}

class Selector : public FixesHost {};

TEST_F(Selector, SelectsWhatItsAlertIsAboutInEveryLayerOfItsName)
{
    struct Row {
        std::string name;
        json step;
        char const* art;
        SelectorPtr selector;
        Ids expected;
    };
    // Each row pairs a step and art for "Target" with a selector and the ids it must pick. In the
    // first row only "a" uses Spot A alone; "ab" is picked for its cmyk stroke and "t" for its
    // Spot B text. In the knockout row the overprinting "o" and "ro" are left out.
    std::vector<Row> const rows{
        {"SEL_PS_0001 other colorants", kInk,
         R"([{"type": "path", "id": "a", "fill": {"spot": "Spot A"}},
             {"type": "path", "id": "b", "fill": {"spot": "Spot B", "tint": 0.4}},
             {"type": "path", "id": "ab", "fill": {"spot": "Spot A"}, "stroke": {"cmyk": [0, 1, 0, 0]}, "width": 1},
             {"type": "text", "id": "t", "lines": [[{"text": "Hi", "fill": {"spot": "Spot B"}, "fillOn": true}]]}])",
         std::make_shared<SelectOtherColorantsInLayer>("Target", "Spot A"), {"b", "ab", "t"}},
        // Given a type of its own it still selects the art of other colorants.
        {"other colorants with a given type", kInk,
         R"([{"type": "path", "id": "a", "fill": {"spot": "Spot A"}},
             {"type": "path", "id": "b", "fill": {"spot": "Spot B"}}])",
         std::make_shared<SelectOtherColorantsInLayer>(kSelectArtworkColorantsType, "Target",
                                                       std::set<std::string>{"Spot A"}),
         {"b"}},
        // The art that uses the artwork's colorant, not the art that uses others.
        {"SEL_PS_0003a artwork colorants", kInk,
         R"([{"type": "path", "id": "a", "fill": {"spot": "Spot A"}},
             {"type": "path", "id": "b", "fill": {"spot": "Spot B"}},
             {"type": "path", "id": "ba", "fill": {"spot": "Spot B"}, "stroke": {"spot": "Spot A"}, "width": 1}])",
         std::make_shared<SelectColorantsInLayer>(kSelectArtworkColorantsType, "Target", std::set<std::string>{"Spot A"}),
         {"a", "ba"}},
        {"SEL_PS_0011 process colorants", kInk,
         R"([{"type": "path", "id": "m", "fill": {"cmyk": [0, 1, 0, 0]}},
             {"type": "path", "id": "b", "fill": {"spot": "Spot B"}}])",
         std::make_shared<SelectColorantsInLayer>(
             kSelectProcessColorantsType, "Target",
             Visitors::Checkers::CheckColorantsNotUsedInLayers::kForbiddenProcessColorants),
         {"m"}},
        {"SEL_PS_0002 knockout", kInk,
         R"([{"type": "path", "id": "f", "fill": {"spot": "Spot A"}},
             {"type": "path", "id": "o", "fill": {"spot": "Spot A"}, "fillOverprint": true},
             {"type": "raster", "id": "r", "space": "gray", "overprint": false},
             {"type": "raster", "id": "ro", "space": "gray", "overprint": true}])",
         std::make_shared<SelectKnockOutObjectsInLayer>("Target"), {"f", "r"}},
        {"SEL_PS_0004 not fill only", kAreas,
         R"([{"type": "path", "id": "bare"},
             {"type": "path", "id": "s", "stroke": {"spot": "Spot A"}, "width": 1},
             {"type": "text", "id": "t", "lines": [[{"text": "Hi", "stroke": {"spot": "Spot B"}, "strokeOn": true}]]}])",
         std::make_shared<SelectNoFillOnlyInLayer>("Target"), {"bare", "t"}},
        {"SEL_PS_0005 not stroke only", kLines,
         R"([{"type": "path", "id": "f", "fill": {"spot": "Spot A"}},
             {"type": "path", "id": "bare"},
             {"type": "path", "id": "s", "stroke": {"spot": "Spot A"}, "width": 1},
             {"type": "path", "id": "mask", "clip": true}])",
         std::make_shared<SelectNoStrokeOnlyInLayer>("Target"), {"f", "bare"}},
        {"SEL_PS_0006 images", kLines,
         R"([{"type": "raster", "id": "r", "space": "gray"},
             {"type": "group", "id": "g", "children": [{"type": "raster", "id": "gr", "space": "cmyk"},
                                                       {"type": "path", "id": "gp"}]}])",
         std::make_shared<SelectImagesInLayer>("Target"), {"r", "gr"}},
        {"SEL_PS_0007 placed, step without definition", kUndefined,
         R"([{"type": "placed", "id": "pl", "content": {"spots": ["Spot A"]}},
             {"type": "path", "id": "p", "fill": {"spot": "Spot A"}}])",
         std::make_shared<SelectPlacedInLayer>("Target"), {"pl"}},
        {"SEL_PS_0009 zero tint", kLines,
         R"([{"type": "path", "id": "z", "stroke": {"spot": "Spot A", "tint": 0}, "width": 1},
             {"type": "path", "id": "h", "stroke": {"spot": "Spot A", "tint": 0.5}, "width": 1}])",
         std::make_shared<SelectZeroTintColorantInLayer>("Target"), {"z"}},
        // A transparent group is what the alert is about too, but groups are never selected: only its own
        // transparent content is.
        {"SEL_PS_0010 transparency", kInk,
         R"([{"type": "path", "id": "p", "fill": {"spot": "Spot A"}, "blend": {"opacity": 0.5}},
             {"type": "raster", "id": "r", "space": "gray", "blend": {"mode": 1}},
             {"type": "path", "id": "ok", "fill": {"spot": "Spot A"}, "blend": {"opacity": 0.99999}},
             {"type": "group", "id": "g", "blend": {"mode": 2}, "children": [{"type": "path", "id": "gp"}]}])",
         std::make_shared<SelectTransparencyInLayer>("Target"), {"p", "r"}},
        {"SEL_PS_0012 registration colour", kUndefined,
         R"([{"type": "path", "id": "r", "stroke": {"spot": "Reg"}, "width": 1},
             {"type": "path", "id": "a", "fill": {"spot": "Spot A"}}])",
         std::make_shared<SelectRegistrationColorInLayer>("Target"), {"r"}},
        {"SEL_PS_0013 clipping paths", kAreas,
         R"([{"type": "group", "id": "g", "children": [
               {"type": "path", "id": "mask", "clip": true, "bounds": [0, 10, 10, 0]},
               {"type": "path", "id": "p", "fill": {"spot": "Spot A"}, "bounds": [0, 20, 20, 0]}]}])",
         std::make_shared<SelectClipPathsInLayer>("Target"), {"mask"}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        json document = fixture(row.step, json::parse(row.art));
        // A selected path in a second layer, "Artwork", checks that the selector adds to the
        // existing selection and leaves other layers alone.
        document["layers"].push_back(
            {{"name", "Artwork"}, {"art", {{{"type", "path"}, {"id", "keep"}, {"selected", true}}}}});
        load(document.dump());
        json const before = dump();

        row.selector->perform(*rules(), taskFace);

        Ids expected{"keep"};
        // Each id the row expects is paired with a "t-" counterpart, e.g. "b" also brings "t-b",
        // and "keep" must stay selected.
        for (std::string const& id : row.expected) expected.insert({id, "t-" + id});
        json const after = dump();
        EXPECT_EQ(selectedIDs(after), expected);
        // Comparing the dumps with every mark stripped shows that selecting changed nothing but
        // the selection.
        EXPECT_EQ(withoutSelection(after), withoutSelection(before)) << "selecting changed the art";
        // A second run selects the same again.
        row.selector->perform(*rules(), taskFace);
        // The second run must leave the dump exactly as it was, so art that is already selected is
        // not toggled off.
        EXPECT_EQ(dump(), after);
        // Neither run may leave a message.
        EXPECT_EQ(messages(), std::vector<std::string>{});
        // The current document is closed so that the next row starts from its own freshly loaded
        // fixture.
        actions.close(current);
    }
}

// The overlap selector measures against the reference the preflight measured the layer against, not against
// the art of the layers without a step.
TEST_F(Selector, OverlapSelectsTheArtThatTouchesTheGivenReference)
{
    // 72 points are 25.4 mm. The reference: a box of 0..100 mm with two leaves at its corners.
    auto const box = [](double x1, double y1, double x2, double y2) { return Box({x1, y1}, {x2, y2}); };
    // Only the corner leaves are hit targets: "middle" lies inside the root box but is expected
    // not to be selected.
    auto reference = std::make_unique<Item>(box(0, 0, 100, 100));
    reference->items = {Item(box(0, 0, 10, 10)), Item(box(90, 90, 100, 100))};
    auto const selector = std::make_shared<SelectArtOverlapInLayer>("Target", *reference);
    // Freeing the tree right after construction means the test relies on the selector not reading
    // the freed reference later.
    reference.reset();

    // In points: "corner" touches the lower-left leaf (5..15 mm); "middle" lies inside the root box but touches
    // no leaf; "artwork" overlaps only the step-less art; "edge" touches the upper-right leaf at its corner.
    constexpr double mm = 72.0 / 25.4;
    // Bounds go in the order x1, y2, x2, y1, the same left, top, right, bottom pattern as {0, 10,
    // 10, 0} elsewhere, and are converted from millimetres to points.
    auto const path = [&](std::string const& id, double x1, double y1, double x2, double y2) {
        return json{{"type", "path"}, {"id", id}, {"stroke", {{"spot", "Spot A"}}}, {"width", 1},
                    {"bounds", {x1 * mm, y2 * mm, x2 * mm, y1 * mm}}};
    };
    // "edge" spans 100..120 mm and the upper-right leaf 90..100 mm, so they share only the point
    // (100, 100); the expected result counts that touch as an overlap.
    json document = fixture(kDie, {path("corner", 5, 5, 15, 15), path("middle", 40, 40, 60, 60),
                                   path("artwork", 200, 200, 210, 210), path("edge", 100, 100, 120, 120)});
    // This step-less path spans 150..300 mm and covers "artwork" at 200..210 mm, yet "artwork"
    // must not be selected.
    document["layers"].push_back({{"name", "Artwork"}, {"art", {path("art", 150, 150, 300, 300)}}});
    load(document.dump());

    selector->perform(*rules(), taskFace);

    EXPECT_EQ(selectedIDs(dump()), (Ids{"corner", "t-corner", "edge", "t-edge"}));
}

// A description joins the code, the layer name and, for colorant selectors, " with " and the first
// name in the set's order. {"Cyan", "Black"} gives Black, {"Silver", "Gold"} gives Gold, and an
// empty set leaves a trailing blank.
TEST_F(Selector, DescriptionsNameTheLayerAndTheFirstColorant)
{
    struct Row {
        SelectorPtr selector;
        std::string expected;
    };
    std::vector<Row> const rows{
        {std::make_shared<SelectOtherColorantsInLayer>("Die Cut", "Spot A"), "SEL_PS_0001 Die Cut with Spot A"},
        {std::make_shared<SelectOtherColorantsInLayer>("Die Cut", std::set<std::string>{"Cyan", "Black"}),
         "SEL_PS_0001 Die Cut with Black"},
        {std::make_shared<SelectOtherColorantsInLayer>(kSelectArtworkColorantsType, "Die Cut",
                                                       std::set<std::string>{"Cyan", "Black"}),
         "SEL_PS_0003a Die Cut with Black"},
        {std::make_shared<SelectColorantsInLayer>(kSelectArtworkColorantsType, "White",
                                                  std::set<std::string>{"Silver", "Gold"}),
         "SEL_PS_0003a White with Gold"},
        {std::make_shared<SelectColorantsInLayer>(kSelectProcessColorantsType, "White", std::set<std::string>{}),
         "SEL_PS_0011 White with "},
        {std::make_shared<SelectImagesInLayer>("Braille"), "SEL_PS_0006 Braille"},
        {std::make_shared<SelectClipPathsInLayer>("Varnish"), "SEL_PS_0013 Varnish"},
        {std::make_shared<SelectArtOverlapInLayer>("Varnish", Item()), "SEL_PS_0013 Varnish"},
    };
    // The overlap selector, even with an empty Item, is described with the same code as the
    // clip-path selector.
    for (Row const& row : rows) EXPECT_EQ(row.selector->getDescription(), row.expected);
}

} // namespace
} // namespace Nimbrel::AISorvanta::Trevalis::Selectors
