// The collecting visitors: art collected by container modes, nested bounds in millimetres, the colorants and
// the paints that art uses.
#include "AIPluginCore/Art.h"
#include "AIPluginCore/ArtEnumerator.h"
#include "AIPluginCore/CollectArt.h"
#include "AIPluginCore/ColorantSet.h"
#include "AIPluginCore/GetArtBoundingBox.h"
#include "AIPluginCore/GetArtColorants.h"
#include "AIPluginCore/GetArtPaintStyles.h"
#include "AIPluginCore/LayerByNameVisitorFilter.h"
#include "AIPluginCore/SelectedArtVisitorFilter.h"
#include "AIPluginCore/tests/Visitors/WalkTestSupport.h"

using namespace Nimbrel;
using namespace Nimbrel::Testing;
using namespace Nimbrel::AIPluginCore::Visitors;
using Lines = std::vector<std::string>;
using Item = GetArtBoundingBox::NestedBoundsItem;

namespace {

// Fixture over WalkHost that turns collected handles into names and walks either the whole
// document or a single object, so each test can compare plain name lists.
class CollectingVisitors : public WalkHost {
protected:
    // Maps each handle through nameOf in the order given, so comparing with an expected Lines also
    // checks the order of collection.
    Lines names(std::vector<AIArtHandle> const& art)
    {
        Lines result;
        for (AIArtHandle const handle : art) result.push_back(nameOf(handle));
        return result;
    }
    // Walks every layer with noDocument as the document. walkObject instead wraps the art found by
    // id in a shared Art and enumerates from that one object.
    void walkDocument(ArtVisitor& visitor) { ArtEnumerator().enumerate(noDocument, visitor); }
    void walkObject(std::string const& id, ArtVisitor& visitor)
    {
        auto object = std::make_shared<AIPluginCore::Art>(art(id));
        ArtEnumerator().enumerate(object, noDocument, visitor);
    }
};

// Group g holds p1, p2 and a nested group inner with p3. Group clipped starts with its clipping
// path mask. holes is a compound path of h1 and h2, and t is text. The rows below select subsets
// of these ids.
std::string const kGroups = R"({"layers": [{"name": "L", "art": [
  {"type": "group", "id": "g", "children": [{"type": "path", "id": "p1"}, {"type": "path", "id": "p2"},
                                           {"type": "group", "id": "inner", "children": [{"type": "path", "id": "p3"}]}]},
  {"type": "group", "id": "clipped", "children": [{"type": "path", "id": "mask", "clip": true},
                                                 {"type": "path", "id": "c1"}, {"type": "path", "id": "c2"}]},
  {"type": "compound", "id": "holes", "children": [{"type": "path", "id": "h1"}, {"type": "path", "id": "h2"}]},
  {"type": "text", "id": "t", "lines": [[{"text": "x"}]]}]}]})";

TEST_F(CollectingVisitors, CollectArtTakesContainersWholeByTheirMode)
{
    load(kGroups);
    auto constexpr kLeaves = CollectArt::kTransparent;
    auto constexpr kWhole = CollectArt::kWholeWhenComplete;
    // One mode is used for both the group mode and the compound path mode, with the ids to select
    // and the names expected from the collector.
    struct Row {
        CollectArt::CompoundMode modes;
        Lines selected;
        Lines expected;
    };
    // Worked row: selecting p1 and p3 gives p1 and inner. g is incomplete because p2 is
    // unselected, while inner's only child is selected, so inner is taken whole. Selecting only
    // mask or only c1 still yields clipped, h1 alone yields just h1, and in transparent mode every
    // selected leaf comes back as itself.
    Row const rows[] = {
        {kWhole, {"p1", "p2", "p3"}, {"g"}},
        {kWhole, {"p1", "p3"}, {"p1", "inner"}},
        {kWhole, {"c1"}, {"clipped"}},
        {kWhole, {"mask"}, {"clipped"}},
        {kWhole, {"h1", "h2", "t"}, {"holes", "t"}},
        {kWhole, {"h1"}, {"h1"}},
        {kLeaves, {"p1", "p2", "p3", "c1", "h1", "h2"}, {"p1", "p2", "p3", "c1", "h1", "h2"}},
        {kWhole, {}, {}},
    };
    for (Row const& row : rows) {
        // Each row sets its own selection. The last, empty row expects nothing, which holds only
        // if earlier rows' selections are not still in effect.
        actions.selectArt(current, row.selected);
        Lines trace;
        // A fresh visitor for each row, so art collected in one row cannot appear in the next.
        CollectArt visitor(std::make_unique<SelectedArtVisitorFilter>());
        visitor.setGroupMode(row.modes);
        visitor.setCompoundPathMode(row.modes);
        walkDocument(visitor);
        EXPECT_EQ(names(visitor.getCollectedArt()), row.expected)
            << "mode " << row.modes << ", selected " << ::testing::PrintToString(row.selected);
    }
}

TEST_F(CollectingVisitors, CollectArtOfOneGroupCollectsWhatIsInIt)
{
    load(kGroups);
    // Built without a filter argument, so the selection plays no part here.
    CollectArt visitor;
    visitor.setGroupMode(CollectArt::kWholeWhenComplete);
    // The walked group g is not collected itself: its children come back, with inner whole because
    // every child of inner was reached.
    walkObject("g", visitor);
    EXPECT_EQ(names(visitor.getCollectedArt()), (Lines{"p1", "p2", "inner"}));
    // A second walk reports itself only.
    walkObject("clipped", visitor);
    // The same visitor, walked again, reports only the second walk, and the clipping path mask is
    // collected like any other child.
    EXPECT_EQ(names(visitor.getCollectedArt()), (Lines{"mask", "c1", "c2"}));
}

// Compares each corner with EXPECT_DOUBLE_EQ and tags any failure with what, so a failing box
// names itself.
void expectBox(GetArtBoundingBox::Box const& box, double x1, double y1, double x2, double y2, std::string const& what)
{
    EXPECT_DOUBLE_EQ(box.min_corner().x(), x1) << what;
    EXPECT_DOUBLE_EQ(box.min_corner().y(), y1) << what;
    EXPECT_DOUBLE_EQ(box.max_corner().x(), x2) << what;
    EXPECT_DOUBLE_EQ(box.max_corner().y(), y2) << what;
}

// Millimetres per point: 72 points make an inch and an inch is 25.4 mm, so 72 * kMm is 25.4.
constexpr double kMm = 25.4 / 72;

TEST_F(CollectingVisitors, BoundsAreMillimetresWithOneItemPerLayerGroupAndObject)
{
    // Bounds read as left, top, right, bottom: a gives 0..72 points on both axes, and b spans x
    // 144..216 and y -36..36.
    load(R"({"layers": [{"name": "L", "art": [{"type": "path", "id": "a", "bounds": [0, 72, 72, 0]},
                                              {"type": "path", "id": "b", "bounds": [144, 36, 216, -36]}]},
                        {"name": "Other", "art": [{"type": "path", "id": "c", "bounds": [0, 1, 1, 0]}]}]})");
    // The layer filter keeps only L, so c on layer Other adds nothing to any bounds.
    GetArtBoundingBox visitor(GetArtBoundingBox::kGeometricBounds, true, std::make_unique<LayerByNameVisitorFilter>("L"));
    walkDocument(visitor);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ASSERT_TRUE(visitor.getBounds(x1, y1, x2, y2));
    // The union spans x 0..216 points, a's left to b's right, which is 216 * kMm, or 76.2 mm.
    EXPECT_DOUBLE_EQ(x2 - x1, 216 * kMm);
    EXPECT_DOUBLE_EQ(y1, -36 * kMm);
    // The tree runs root, then one item per layer group, then one item per object in it.
    Item const& root = visitor.getAllBounds();
    expectBox(root.box, 0, -36 * kMm, 216 * kMm, 72 * kMm, "root");
    // One item only, because layer Other was filtered out.
    ASSERT_EQ(root.items.size(), 1u);
    expectBox(root.items[0].box, 0, -36 * kMm, 216 * kMm, 72 * kMm, "layer group");
    ASSERT_EQ(root.items[0].items.size(), 2u);
    // 0..72 points on each axis becomes 0..25.4 mm.
    expectBox(root.items[0].items[0].box, 0, 0, 25.4, 25.4, "a: 72 points are 25.4 millimetres");
    EXPECT_TRUE(root.items[0].items[0].items.empty());
}

TEST_F(CollectingVisitors, AClippingPathClipsItsGroupAndItsObjectsAndHasNoItem)
{
    load(R"({"layers": [{"name": "L", "art": [{"type": "group", "id": "g", "children": [
      {"type": "path", "id": "mask", "clip": true, "bounds": [10, 20, 20, 10]},
      {"type": "path", "id": "big", "bounds": [0, 30, 30, 0]},
      {"type": "path", "id": "corner", "bounds": [15, 40, 40, 15]},
      {"type": "path", "id": "outside", "bounds": [100, 110, 110, 100]}]}]}]})");
    GetArtBoundingBox visitor(GetArtBoundingBox::kGeometricBounds, true);
    walkDocument(visitor);
    // The first item is the layer group, and its first item is the group g.
    Item const& group = visitor.getAllBounds().items.at(0).items.at(0);
    // The group's box is the mask's 10..20 square even though big reaches 30 and outside reaches
    // 110.
    expectBox(group.box, 10 * kMm, 10 * kMm, 20 * kMm, 20 * kMm, "group: content within the clip");
    // Three items for four children: the clipping path gets no item of its own.
    ASSERT_EQ(group.items.size(), 3u);
    // Each object is intersected with the clip: big 0..30 against 10..20 leaves 10..20.
    expectBox(group.items[0].box, 10 * kMm, 10 * kMm, 20 * kMm, 20 * kMm, "big, clipped");
    // corner 15..40 against 10..20 leaves 15..20.
    expectBox(group.items[1].box, 15 * kMm, 15 * kMm, 20 * kMm, 20 * kMm, "corner, clipped");
    // An empty intersection is reported as an all-zero box.
    expectBox(group.items[2].box, 0, 0, 0, 0, "outside the clip: nothing shows");
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ASSERT_TRUE(visitor.getBounds(x1, y1, x2, y2));
    // The overall right edge is 20 mm, set by the clip rather than by outside's 110 points.
    EXPECT_DOUBLE_EQ(x2, 20 * kMm);
}

TEST_F(CollectingVisitors, VisibleBoundsIncludeTheStroke)
{
    load(R"({"layers": [{"name": "L", "art": [
      {"type": "path", "id": "a", "bounds": [0, 72, 72, 0], "stroke": {"gray": 1}, "width": 4}]}]})");
    // Indexed by the bool mode == kVisibleBounds: slot 0 holds the geometric width and slot 1 the
    // visible width.
    double widths[2] = {};
    for (auto const mode : {GetArtBoundingBox::kGeometricBounds, GetArtBoundingBox::kVisibleBounds}) {
        GetArtBoundingBox visitor(mode, false);
        walkDocument(visitor);
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        ASSERT_TRUE(visitor.getBounds(x1, y1, x2, y2));
        widths[mode == GetArtBoundingBox::kVisibleBounds] = x2 - x1;
    }
    // The geometric width is the path alone: 72 points, or 25.4 mm.
    EXPECT_DOUBLE_EQ(widths[0], 25.4);
    // Visible bounds widen the box by the full 4 point stroke width, 4 * kMm in all.
    EXPECT_DOUBLE_EQ(widths[1] - widths[0], 4 * kMm);
}

TEST_F(CollectingVisitors, BoundsOfNothingAndOfOneObjectOutsideAnyGroup)
{
    load(R"({"layers": [{"name": "L", "art": [{"type": "path", "id": "a", "bounds": [0, 72, 72, 0]}]}]})");
    // No layer is named M, so nothing is measured.
    GetArtBoundingBox nothing(GetArtBoundingBox::kGeometricBounds, true, std::make_unique<LayerByNameVisitorFilter>("M"));
    walkDocument(nothing);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // getBounds reports false when nothing was measured.
    EXPECT_FALSE(nothing.getBounds(x1, y1, x2, y2));

    // A walk of one path has no group open: it measures into the overall bounds and the root.
    GetArtBoundingBox one(GetArtBoundingBox::kGeometricBounds, true);
    walkObject("a", one);
    ASSERT_TRUE(one.getBounds(x1, y1, x2, y2));
    EXPECT_DOUBLE_EQ(x2, 25.4);
    // With no group open, the path becomes the root's own single item.
    ASSERT_EQ(one.getAllBounds().items.size(), 1u);
    expectBox(one.getAllBounds().items[0].box, 0, 0, 25.4, 25.4, "the path");
}

TEST_F(CollectingVisitors, ManyNestedGroupsKeepEachItemInItsPlace)
{
    // Sibling groups whose items are added while earlier ones are open: every item lands under its parent.
    std::string art;
    // Builds 40 sibling groups, each wrapping an unnamed inner group with one path. For i = 3 the
    // bounds are [3, 4, 4, 3], a 3..4 point square.
    for (int i = 0; i < 40; ++i) {
        if (i > 0) art += ",";
        art += R"({"type": "group", "id": "g)" + std::to_string(i) + R"(", "children": [{"type": "group", "children": [
          {"type": "path", "bounds": [)" + std::to_string(i) + ", " + std::to_string(i + 1) + ", " + std::to_string(i + 1) +
               ", " + std::to_string(i) + "]}]}]}";
    }
    // The comma joining at 179 keeps the generated art a valid JSON array.
    load(R"({"layers": [{"name": "L", "art": [)" + art + "]}]}");
    GetArtBoundingBox visitor(GetArtBoundingBox::kGeometricBounds, true);
    walkDocument(visitor);
    Item const& layerGroup = visitor.getAllBounds().items.at(0);
    // All 40 outer groups sit directly under the layer group, none nested inside an earlier
    // sibling.
    ASSERT_EQ(layerGroup.items.size(), 40u);
    for (int i = 0; i < 40; ++i) {
        Item const& inner = layerGroup.items[i].items.at(0);
        // Group i's inner box is i..i+1 points, so group 3 expects 3 * kMm to 4 * kMm.
        expectBox(inner.box, i * kMm, i * kMm, (i + 1) * kMm, (i + 1) * kMm, "group " + std::to_string(i));
        EXPECT_EQ(inner.items.size(), 1u);
    }
}

TEST_F(CollectingVisitors, ColorantsOfImagesPathsTextAndPlacedContent)
{
    // Gold is a defined spot colour. Silver, Lime, Copper and Ruby appear only by name inside the
    // art.
    load(R"({"customColors": [{"name": "Gold", "flags": "spot", "lab": [50, 0, 0]}],
             "layers": [{"name": "L", "art": [
      {"type": "raster", "id": "rgb", "space": "rgb"},
      {"type": "raster", "id": "gray", "space": "gray"},
      {"type": "raster", "id": "tinted", "space": "gray", "colorized": true, "fill": {"spot": "Gold", "tint": 0.5}},
      {"type": "raster", "id": "separated", "space": "nchannel", "colorants": ["Silver", "Lime"]},
      {"type": "path", "id": "spot", "fill": {"spot": "Gold", "tint": 1}},
      {"type": "placed", "id": "logo", "content": {"process": [0, 1, 0, 1], "spots": ["Copper"]}},
      {"type": "text", "id": "t", "lines": [[{"text": "x", "fillOn": true, "fill": {"spot": "Ruby", "tint": 1}}]]}]}]})");
    struct Row {
        std::string id;
        std::set<std::string> expected;
    };
    // An rgb image reports all four process inks and a gray one only Black. A colorized gray image
    // reports its tint's spot and not Black. An nchannel image reports its own channels. Placed
    // content reports its nonzero process channels, here [0, 1, 0, 1] giving Magenta and Black,
    // plus its spots.
    Row const rows[] = {
        {"rgb", {"Black", "Cyan", "Magenta", "Yellow"}},
        {"gray", {"Black"}},
        {"tinted", {"Gold"}},
        {"separated", {"Lime", "Silver"}},
        {"spot", {"Gold"}},
        {"logo", {"Black", "Copper", "Magenta"}},
        {"t", {"Ruby"}},
    };
    for (Row const& row : rows) {
        // A fresh visitor per object. The result is a std::set, so the comparison ignores the
        // order of visiting.
        GetArtColorants visitor;
        walkObject(row.id, visitor);
        EXPECT_EQ(visitor.getColorants(), row.expected) << row.id;
    }
    GetArtColorants all;
    walkDocument(all);
    // The whole document gives the union of every row.
    EXPECT_EQ(all.getColorants(), (std::set<std::string>{"Black", "Copper", "Cyan", "Gold", "Lime", "Magenta", "Ruby",
                                                         "Silver", "Yellow"}));
}

TEST_F(CollectingVisitors, AFailingImageQueryStopsTheColorantWalk)
{
    load(R"({"layers": [{"name": "L", "art": [{"type": "path", "id": "a", "fill": {"cmyk": [1, 0, 0, 0]}},
      {"type": "raster", "id": "r", "space": "rgb"}, {"type": "path", "id": "b", "fill": {"gray": 1}}]}]})");
    // The host fails the next GetRasterInfo call with kBadParameterErr, so the query on raster r
    // returns an error.
    host.failNext(kAIRasterSuite, "GetRasterInfo", kBadParameterErr);
    GetArtColorants visitor;
    walkDocument(visitor);
    // Only a's Cyan is kept: b's gray fill comes after r and is never reached.
    EXPECT_EQ(visitor.getColorants(), (std::set<std::string>{"Cyan"}));
}

TEST_F(CollectingVisitors, PaintStylesAreCollectedOnce)
{
    load(R"({"layers": [{"name": "L", "art": [
      {"type": "path", "id": "a", "fill": {"cmyk": [0, 0, 0, 1]}, "fillOverprint": true},
      {"type": "path", "id": "b", "fill": {"cmyk": [0, 0, 0, 1]}, "stroke": {"gray": 1}, "width": 2},
      {"type": "text", "id": "t", "lines": [[{"text": "x", "strokeOn": true, "stroke": {"gray": 1}}]]}]}]})");
    GetArtPaintStyles visitor;
    walkDocument(visitor);
    // The styles come back as a set, so their order follows PaintStyle's ordering: the fill
    // (operation 1) comes before the strokes (2), and the strokes are ordered by width.
    std::set<AIPluginCore::PaintStyle> const styles = visitor.getPaintStyles();
    // Three, not four: the black fills of a and b count once.
    ASSERT_EQ(styles.size(), 3u);
    Lines kinds;
    // Each line holds the operation number and the colour, plus the width for strokes.
    for (auto const& style : styles)
        kinds.push_back(std::to_string(style.getOperation()) + " " + describe(style.getColor().getAIColor()) +
                        (style.getOperation() == AIPluginCore::PaintStyle::kStroke
                             ? " " + std::to_string(style.getStrokeWidth())
                             : ""));
    // One black fill (overprint is not compared); the path's 2 pt grey stroke and the text's (always 0.1 mm)
    // grey stroke differ by width.
    EXPECT_EQ(kinds, (Lines{"1 cmyk 0 0 0 1", "2 gray 1 " + std::to_string(0.1), "2 gray 1 " + std::to_string(2 * kMm)}));
}

TEST_F(CollectingVisitors, ADocumentListsItsStoredColorantsThenTheUsedOnes)
{
    // B and Cyan are stored in the document dictionary. The art uses spot A and a CMYK fill with
    // Cyan and Magenta.
    load(R"({"dictionary": {"Drossmere-Colorants": [{"name": "B"}, {"name": "Cyan"}]},
             "layers": [{"name": "L", "art": [{"type": "path", "id": "a", "fill": {"spot": "A", "tint": 1}},
                                              {"type": "path", "id": "b", "fill": {"cmyk": [1, 1, 0, 0]}}]}]})");
    Lines names;
    AIPluginCore::ColorantSet const colorants(document());
    for (AIPluginCore::Colorant const& colorant : colorants.getColorants()) names.push_back(colorant.getName());
    // Stored colorants come first, in stored order, then the used ones not already listed: Cyan is
    // not repeated, then come Magenta and A.
    EXPECT_EQ(names, (Lines{"B", "Cyan", "Magenta", "A"}));
}

} // namespace
