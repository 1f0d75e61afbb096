// The overlap check: measuring objects in millimetres, the reference with and without nested items, and the
// index that answers as the recursive test does, compared with that test on generated trees and documents.
#include "AIPluginCore/ArtEnumerator.h"
#include "AIPluginCore/Exceptions.h"
#include "AIPluginCore/GetArtBoundingBox.h"
#include "AIPluginCore/LayerByNameVisitorFilter.h"
#include "AIPluginCore/PaintStyle.h"
#include "AISorvanta/Visitors/Checkers.h"
#include "AISorvanta/private/Visitors/OverlapIndex.h"
#include "AISorvanta/tests/Visitors/CheckerTestSupport.h"
#include "AISorvanta/tests/Visitors/RecursiveOverlapChecker.h"
#include "HostSDK/AIArtSuite.h"

#include <cmath>
#include <limits>
#include <random>

using namespace Nimbrel;
using namespace Nimbrel::Testing;
using namespace Nimbrel::AISorvanta::Visitors::Checkers;
using AIPluginCore::Visitors::ArtVisitor;
using Item = GetArtBoundingBox::NestedBoundsItem;
using Box = GetArtBoundingBox::Box;
using Point = GetArtBoundingBox::Point;

namespace {

// Builds a box from its lower-left and upper-right corners. The JSON bounds below are written
// instead as left, top, right, bottom, in points.
Box box(double minX, double minY, double maxX, double maxY) { return Box(Point(minX, minY), Point(maxX, maxY)); }

// The nested bounds of the art of layer `name`, as the rule measures structural art.
Item measureLayer(AIPluginCore::DocumentPtr document, std::string const& name)
{
    // Measures geometric bounds, with the filter keeping only the named layer. getAllBounds then
    // gives the nested tree, one level per container, as the asserts in the structural test pin
    // down.
    AIPluginCore::Visitors::GetArtBoundingBox measure(
        AIPluginCore::Visitors::GetArtBoundingBox::kGeometricBounds, true,
        std::make_unique<AIPluginCore::Visitors::LayerByNameVisitorFilter>(name));
    AIPluginCore::Visitors::ArtEnumerator().enumerate(document, measure);
    return measure.getAllBounds();
}

} // namespace

TEST_F(CheckerTest, OverlapMeasuresInMillimetresAndTouchingEdgesOverlap)
{
    std::string const art = R"([
        {"type": "path", "id": "touching-@", "bounds": [0, 10, 72, 0]},
        {"type": "path", "id": "apart-@", "bounds": [0, 10, 71.99, 0]},
        {"type": "group", "id": "clipped-@", "children": [
            {"type": "path", "id": "mask-@", "clip": true, "bounds": [0, 200, 200, 0]},
            {"type": "path", "id": "clipped-far-@", "bounds": [0, 10, 10, 0]},
            {"type": "path", "id": "clipped-near-@", "bounds": [80, 10, 90, 0]}]},
        {"type": "raster", "id": "photo-@", "bounds": [100, 100, 110, 90]},
        {"type": "placed", "id": "logo-@", "bounds": [100, 300, 110, 290]},
        {"type": "text", "id": "headline-@", "bounds": [80, 10, 90, 0], "lines": [[{"text": "ab"}]]}
    ])";
    // The same art goes into five layers, each id ending in its layer's name. Only outside and die
    // are examined, matching the layer table.
    auto artOf = [&](std::string const& layerName) { return stepLayer(layerName, named(art, layerName)); };
    load(fixture({artOf("outside"), artOf("die"), artOf("varnish"), artOf("undefined"), artOf("none")}));
    // The page in millimetres: x from 25.4 to 50, y from 0 to 50. Since 72 points make 25.4 mm,
    // touching's right edge at 72 points meets the page's left edge and counts as overlap. apart
    // ends at 71.99 points, about 25.396 mm, and misses.
    Item const page(box(25.4, 0, 50, 50));
    // clipped-far (0 to 10 points, about 3.5 mm) misses, while clipped-near (about 28.2 to 31.8
    // mm) is reported. Clipped art is thus measured by its own box, and the mask is not reported
    // though it covers the page. photo's height, about 31.8 to 35.3 mm, lies on the page, while
    // logo's bottom near 102 mm lies above it.
    EXPECT_EQ(walk(std::make_unique<CheckArtOverlapInLayer>(page)),
              (Acts{"path touching-outside", "path clipped-near-outside", "raster photo-outside", "text headline-outside",
                    "path touching-die", "path clipped-near-die", "raster photo-die", "text headline-die"}));
}

TEST_F(CheckerTest, OverlapWithStructuralArtFollowsTheNestedBoxes)
{
    // The group in "bleed" holds two paths 100 points wide with a gap from 100 to 200. between
    // lies wholly in that gap, touching-first reaches into the first path, and beyond lies past
    // the second.
    load(fixture({stepLayer("outside", R"([
                      {"type": "path", "id": "between", "bounds": [120, 60, 180, 40]},
                      {"type": "path", "id": "touching-first", "bounds": [90, 60, 150, 40]},
                      {"type": "path", "id": "beyond", "bounds": [310, 50, 320, 40]}
                  ])"),
                  stepLayer("bleed", R"([{"type": "group", "id": "pair", "children": [
                      {"type": "path", "id": "first", "bounds": [0, 100, 100, 0]},
                      {"type": "path", "id": "second", "bounds": [200, 100, 300, 0]}]}])", "none")}));
    Item const reference = measureLayer(WalkHost::document(), "bleed");
    ASSERT_EQ(reference.items.size(), 1u);
    ASSERT_EQ(reference.items[0].items.size(), 1u);
    ASSERT_EQ(reference.items[0].items[0].items.size(), 2u);
    CheckArtOverlapInLayer const checker(reference);
    double const k = AIPluginCore::kPointsToMillimetres;
    // Queries are in millimetres, like the page above. The box over both paths overlaps. The box
    // over the gap does not, though it lies inside the group's outer box, so the check follows the
    // nested boxes.
    EXPECT_TRUE(checker.overlapsReference(box(0, 0, 300 * k, 100 * k)));
    EXPECT_FALSE(checker.overlapsReference(box(120 * k, 40 * k, 180 * k, 60 * k)));
    EXPECT_EQ(walk(std::make_unique<CheckArtOverlapInLayer>(reference)), (Acts{"path touching-first"}));
}

TEST_F(CheckerTest, OverlapThrowsWhenTheHostCannotMeasureOrTellAClippingPath)
{
    load(fixture({stepLayer("outside", R"([{"type": "path", "id": "p", "bounds": [0, 10, 10, 0]}])")}));
    Item const page(box(0, 0, 100, 100));
    for (char const* function : {"GetArtTransformBounds", "GetArtUserAttr"}) {
        // failNext makes only the next call of the named host function fail. A failure either in
        // measuring the bounds or in reading the clipping mark makes the walk throw rather than
        // pass the path.
        host.failNext(kAIArtSuite, function, kBadParameterErr);
        EXPECT_THROW(walk(std::make_unique<CheckArtOverlapInLayer>(page)), AIPluginCore::Exceptions::Exception)
            << function;
    }
    // Once the injected failures are used, the same walk reports p, so each failure affected one
    // walk only.
    EXPECT_EQ(walk(std::make_unique<CheckArtOverlapInLayer>(page)), (Acts{"path p"}));
}

// ---- The index against the recursive test

namespace {

// Every draw comes from one mt19937 shared by trees and query boxes, so a run is reproducible from
// the seed that failure messages print.
class TreeGenerator {
public:
    explicit TreeGenerator(unsigned seed) : mRandom(seed) {}

    // Whole coordinates around the region, so that many boxes touch; now and then a box turned inside out or
    // holding a NaN.
    Box randomBox(int x, int y, int span, int largest = 0)
    {
        // Offsets from -2 to span let boxes start just before the region. With span 40, a box
        // starts at -2 to 40 and each side is 0 to 21 long unless largest is given, so zero sizes
        // yield points and lines.
        std::uniform_int_distribution<int> offset(-2, span);
        std::uniform_int_distribution<int> size(0, largest > 0 ? largest : span / 2 + 1);
        double const left = x + offset(mRandom);
        double const bottom = y + offset(mRandom);
        Box result = box(left, bottom, left + size(mRandom), bottom + size(mRandom));
        // Draws 0 to 4 of 0 to 99, five in a hundred, swap the x corners and take 1 off the new
        // max, so min x exceeds max x even for a zero-width box. Draws 5 and 6 put a NaN in max y.
        int const odd = std::uniform_int_distribution<int>(0, 99)(mRandom);
        if (odd < 5)
            result = box(result.max_corner().x(), result.min_corner().y(), result.min_corner().x() - 1,
                         result.max_corner().y());
        else if (odd < 7)
            result.max_corner().y(std::numeric_limits<double>::quiet_NaN());
        return result;
    }

    // Nested items lie mostly within the region of the item they are nested in.
    Item randomTree(int depth, int x = 0, int y = 0, int span = 40)
    {
        // Children start within the first half of the parent's region with half its span, so spans
        // run 40, 20, 10, 5 down from a depth-3 root.
        Item item(randomBox(x, y, span));
        if (depth == 0) return item;
        // At depth 3, where the tests start, an item may have up to eight children; lower levels
        // may have up to four. Any level may have none.
        int const children = std::uniform_int_distribution<int>(0, depth == 3 ? 8 : 4)(mRandom);
        for (int i = 0; i < children; ++i) {
            int const childX = x + std::uniform_int_distribution<int>(0, span / 2)(mRandom);
            int const childY = y + std::uniform_int_distribution<int>(0, span / 2)(mRandom);
            item.items.push_back(randomTree(depth - 1, childX, childY, span / 2));
        }
        return item;
    }

private:
    std::mt19937 mRandom;
};

} // namespace

TEST(OverlapIndex, AnswersAsTheRecursiveTestOnGeneratedTrees)
{
    std::size_t overlapping = 0;
    std::size_t queries = 0;
    // 200 seeds times 200 queries give 40,000 comparisons. Query boxes use span 40 with sides up
    // to 30, so they reach across much of the tree's region.
    for (unsigned seed = 1; seed <= 200; ++seed) {
        TreeGenerator generator(seed);
        Item const tree = generator.randomTree(3);
        OverlapIndex const index(tree);
        for (int query = 0; query < 200; ++query) {
            Box const b = generator.randomBox(0, 0, 40, 30);
            bool const expected = RecursiveOverlapChecker::overlaps(b, tree);
            // Both the index and OverlapIndex's own recursive function must agree with
            // RecursiveOverlapChecker. ASSERT stops at the first disagreement and prints the seed
            // and query needed to replay it.
            ASSERT_EQ(index.overlaps(b), expected) << "seed " << seed << " query " << query;
            ASSERT_EQ(OverlapIndex::overlapsRecursively(b, tree), expected) << "seed " << seed << " query " << query;
            overlapping += expected ? 1 : 0;
            ++queries;
        }
    }
    // Both answers are common, so the comparison means something either way.
    EXPECT_GT(overlapping, queries / 10);
    // With 40,000 queries, the overlapping count must lie strictly between 4,000 and 36,000.
    EXPECT_LT(overlapping, queries - queries / 10);
}

TEST(OverlapIndex, ReferenceWithoutNestedItemsIsItsBox)
{
    // Without nested items the index answers by the box itself, edges included. The corners at
    // (10,10) and at (0,0) touch and overlap, and a box inside overlaps. A box starting at
    // 10.000001 misses, so any tolerance is under a millionth, and a box above the page misses.
    Item const page(box(0, 0, 10, 10));
    OverlapIndex const index(page);
    struct Row {
        Box query;
        bool overlaps;
    };
    for (Row const& row : std::vector<Row>{{box(10, 10, 20, 20), true},
                                           {box(-5, -5, 0, 0), true},
                                           {box(10.000001, 0, 20, 10), false},
                                           {box(2, 2, 3, 3), true},
                                           {box(-1, 11, 11, 12), false}})
        EXPECT_EQ(index.overlaps(row.query), row.overlaps)
            << row.query.min_corner().x() << " " << row.query.min_corner().y();
}

// Generated documents: structural art in nested and clipping groups, and an "OffBleedArea" layer of paths,
// images, placed art, text and clip groups; the checker's walk accepts what the written-out check accepts.
TEST_F(CheckerTest, OverlapWalkAcceptsWhatTheRecursiveCheckAcceptsOnGeneratedDocuments)
{
    std::size_t accepted = 0;
    std::size_t objects = 0;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        std::mt19937 random(seed);
        // Both bounds are inclusive, so number(0, 3) == 0 holds one time in four.
        auto number = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
        int id = 0;
        auto leaf = [&](std::string const& type, bool clip) {
            int const x = number(0, 560);
            int const y = number(0, 560);
            nlohmann::json art{{"type", type},
                               {"id", type + std::to_string(++id)},
                               {"bounds", {x, y + number(1, 60), x + number(1, 60), y}}};
            if (clip) art["clip"] = true;
            if (type == "text") art["lines"] = nlohmann::json::parse(R"([[{"text": "ab"}]])");
            return art;
        };
        std::function<nlohmann::json(int)> group = [&](int depth) {
            nlohmann::json children = nlohmann::json::array();
            // One group in four starts with a clipping path as its first child.
            if (number(0, 3) == 0) children.push_back(leaf("path", true));
            int const count = number(1, 6);
            for (int i = 0; i < count; ++i) {
                // Above depth 0 a child becomes a nested group one time in four, so group(2) nests
                // three levels at most. Otherwise a leaf is drawn, and since kinds lists path
                // twice, paths come two times in five.
                if (depth > 0 && number(0, 3) == 0) {
                    children.push_back(group(depth - 1));
                    continue;
                }
                static char const* const kinds[] = {"path", "path", "raster", "placed", "text"};
                children.push_back(leaf(kinds[number(0, 4)], false));
            }
            return nlohmann::json{{"type", "group"}, {"id", "group" + std::to_string(++id)}, {"children", children}};
        };
        nlohmann::json structural = nlohmann::json::array();
        // Six structural groups go into "bleed" (kind none) as the reference, and twelve into
        // "outside", which the checker examines.
        for (int i = 0; i < 6; ++i) structural.push_back(group(2));
        nlohmann::json offBleed = nlohmann::json::array();
        for (int i = 0; i < 12; ++i) offBleed.push_back(group(2));
        load(fixture({stepLayer("outside", offBleed.dump()), stepLayer("bleed", structural.dump(), "none")}));

        Item const reference = measureLayer(WalkHost::document(), "bleed");
        // The written-out check walks the same document with the same reference. The checker's
        // acts must match it in content and in order.
        Acts const expected = walk(std::make_unique<RecursiveOverlapChecker>(reference));
        EXPECT_EQ(walk(std::make_unique<CheckArtOverlapInLayer>(reference)), expected) << "seed " << seed;
        accepted += expected.size();
        // id counts every leaf and group of both layers, so it bounds from above how many objects
        // could be accepted. The last two expectations show that generated documents yield both
        // outcomes.
        objects += static_cast<std::size_t>(id);
    }
    EXPECT_GT(accepted, 0u);
    EXPECT_LT(accepted, objects);
}
