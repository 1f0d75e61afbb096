/*
 * Tests how the Documents model handles kArtwork: moving, copying and disposing art, the selection
 * and bounds that containers take from their leaves, adding and deleting layers, the order of open
 * documents, and gradients that nest. The fixture loads kArtwork into a fresh Documents for each
 * test and finds objects by id. Its helpers read back the children of a container and the group of
 * a layer, so a test can make calls and then compare the tree left behind. Most checks pair a
 * Result code with a later look at the tree, which shows that a refused call changed nothing.
 */
#include "HostSim/Documents.h"
#include "HostSim/Fixture.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace Nimbrel::HostSim {
namespace {

using nlohmann::json;

// Two layers with nested groups, a compound path, a text and a clip group; every object named by its id.
json const kArtwork = json::parse(R"({
  "layers": [
    {"name": "Top", "art": [
      {"type": "group", "id": "outer", "children": [
        {"type": "group", "id": "inner", "children": [
          {"type": "path", "id": "a", "bounds": [0, 10, 10, 0]},
          {"type": "path", "id": "b", "bounds": [20, 40, 30, 5]}
        ]},
        {"type": "text", "id": "t", "bounds": [-5, 1, 0, -1]}
      ]},
      {"type": "compound", "id": "c", "children": [
        {"type": "path", "id": "c1", "bounds": [0, 1, 1, 0]},
        {"type": "path", "id": "c2", "bounds": [2, 3, 3, 2]}
      ]},
      {"type": "group", "id": "clipped", "children": [
        {"type": "path", "id": "big", "bounds": [0, 100, 100, 0]},
        {"type": "path", "id": "mask", "clip": true, "bounds": [10, 20, 20, 10]}
      ]},
      {"type": "group", "id": "empty"}
    ]},
    {"name": "Bottom", "art": [{"type": "path", "id": "y", "bounds": [0, 1, 1, 0]}]}
  ]
})");

// Each TEST_F gets its own Documents and document, so no test sees another test's moves, copies or
// disposals.
class DocumentsTest : public ::testing::Test {
protected:
    void SetUp() override { document = Fixture::load(documents, kArtwork); }

    // Finds an object by its id in this test's document. A lookup that fails is reported with the
    // id but does not stop the test, so the handle that comes back can be 0.
    Handle art(std::string const& id) const
    {
        Handle const found = documents.findArt(document, id);
        EXPECT_NE(found, 0u) << id;
        return found;
    }
    // The ids of the children of an object, top first.
    std::vector<std::string> children(Handle parent) const
    {
        std::vector<std::string> ids;
        // Follows the firstChild and next links, so the ids come out in the model's own sibling
        // order. A leaf or an empty group gives an empty vector.
        for (Handle child = documents.art(parent)->firstChild; child; child = documents.art(child)->next)
            ids.push_back(documents.art(child)->id);
        return ids;
    }
    Handle layerGroup(std::size_t index) const
    {
        // The return codes of nthLayer and firstArtOfLayer are not checked here, so a wrong index
        // is only seen in the checks that use the result.
        Handle layer = 0;
        Handle group = 0;
        documents.nthLayer(document, index, layer);
        documents.firstArtOfLayer(layer, group);
        return group;
    }

    Documents documents;
    Handle document = 0;
};

using Strings = std::vector<std::string>;

TEST_F(DocumentsTest, ReorderPlacesObjectsAndRefusesWhatTheHostRefuses)
{
    // A second document gives a handle that belongs to neither layer of the first, for the
    // cross-document row.
    Handle const other = Fixture::load(documents, json::parse(R"({"layers": [{"art": [{"type": "path", "id": "z"}]}]})"));
    Handle const elsewhere = documents.findArt(other, "z");
    struct Row {
        Handle art;
        std::int16_t order;
        Handle reference;
        Result expected;
        char const* what;
    };
    // The rows run in order against one tree, so the accepted moves at the end see the tree as the
    // earlier rows left it.
    std::vector<Row> const rows = {
        {art("outer"), kAIPlaceInsideOnTop, art("inner"), kBadParameterErr, "into its own subtree"},
        {art("outer"), kAIPlaceAbove, art("outer"), kBadParameterErr, "relative to itself"},
        {layerGroup(0), kAIPlaceInsideOnTop, layerGroup(1), kBadParameterErr, "a layer's own group"},
        {art("a"), kAIPlaceAbove, layerGroup(1), kBadParameterErr, "beside a layer's own group"},
        {art("t"), kAIPlaceInsideOnTop, art("c"), kBadParameterErr, "a text into a compound path"},
        {art("a"), kAIPlaceInsideOnTop, art("b"), kBadParameterErr, "into a leaf"},
        {elsewhere, kAIPlaceAbove, art("y"), kBadParameterErr, "from another document"},
        {art("a"), kAIPlaceAboveAll, art("y"), kBadParameterErr, "a layer paint order"},
        {art("a"), kAIPlaceBelow, art("y"), kNoErr, "into another layer"},
        {art("b"), kAIPlaceInsideOnTop, art("c"), kNoErr, "a path into a compound path"},
        {art("t"), kAIPlaceInsideOnBottom, layerGroup(1), kNoErr, "to the bottom of a layer"},
    };
    // Only the last three rows return kNoErr: a leaves Top for Bottom below y, b goes to the top
    // of compound c, and t goes to the bottom of Bottom's group.
    for (Row const& row : rows) EXPECT_EQ(documents.reorderArt(row.art, row.order, row.reference), row.expected) << row.what;
    // Bottom held only y. Placing a below y gives {y, a}, and t placed inside on bottom comes
    // last: {y, a, t}.
    EXPECT_EQ(children(layerGroup(1)), (Strings{"y", "a", "t"}));
    EXPECT_EQ(children(art("c")), (Strings{"b", "c1", "c2"}));
    EXPECT_EQ(children(art("outer")), (Strings{"inner"}));
    // inner lost a to Bottom and b to c, so it stays as an empty group. It is not removed.
    EXPECT_EQ(children(art("inner")), (Strings{}));
    Handle layer = 0;
    // a now lies in the second layer, so layerOfArt follows the move and does not keep the layer a
    // was loaded in.
    ASSERT_EQ(documents.layerOfArt(art("a"), layer), kNoErr);
    EXPECT_EQ(documents.layer(layer)->name, "Bottom");
}

TEST_F(DocumentsTest, DuplicateCopiesDeeplyAndDisposeLeavesOnlyStaleHandles)
{
    Handle dictionary = 0;
    // The handle from artDictionary is released right after the entry is written. The mark still
    // has to reach the copy through inner's own dictionary.
    documents.artDictionary(art("inner"), dictionary);
    documents.dictionaries().setEntry(dictionary, "mark", Entry::makeInteger(1));
    documents.dictionaries().release(dictionary);
    std::size_t const before = documents.liveArt();

    Handle copy = 0;
    // A copy may go inside its original, which a move may not.
    ASSERT_EQ(documents.duplicateArt(art("inner"), kAIPlaceInsideOnBottom, art("inner"), copy), kNoErr);
    // The copy is placed inside on bottom of inner itself, so it follows inner's old children a
    // and b.
    EXPECT_EQ(children(art("inner")), (Strings{"a", "b", "inner"}));
    EXPECT_EQ(children(copy), (Strings{"a", "b"}));
    // Plus 3: the copy of inner and copies of its two leaves a and b.
    EXPECT_EQ(documents.liveArt(), before + 3);
    // The copy gets a dictionary of its own that carries the same entry, not a shared handle to
    // inner's dictionary.
    ASSERT_NE(documents.art(copy)->dictionary, documents.art(art("inner"))->dictionary);
    EXPECT_EQ(documents.dictionaries().entry(documents.art(copy)->dictionary, "mark")->integer, 1);
    // A layer's own group cannot be copied. The copy handle is reused here without being checked.
    EXPECT_EQ(documents.duplicateArt(layerGroup(0), kAIPlaceInsideOnTop, layerGroup(1), copy), kBadParameterErr);

    Handle const inner = art("inner");
    Handle const a = art("a");
    EXPECT_EQ(documents.disposeArt(layerGroup(0)), kBadParameterErr);
    ASSERT_EQ(documents.disposeArt(inner), kNoErr);
    // Disposing inner removes inner, a, b, the copy and the copy's two leaves, six objects in all,
    // so before + 3 - 6 = before - 3. It also frees the two art dictionaries.
    EXPECT_EQ(documents.liveArt(), before - 3);
    EXPECT_EQ(documents.dictionaries().liveDictionaries(), 2u); // only the document's two remain
    std::int32_t attributes = 0;
    Rect bounds;
    // Handle 0 is tested alongside the disposed handles: every call refuses it in the same way and
    // none of them crashes.
    for (Handle const stale : {inner, a, copy, Handle(0)}) {
        EXPECT_EQ(documents.art(stale), nullptr);
        EXPECT_EQ(documents.disposeArt(stale), kBadParameterErr);
        EXPECT_EQ(documents.userAttributes(stale, attributes), kBadParameterErr);
        EXPECT_EQ(documents.bounds(stale, bounds), kBadParameterErr);
        EXPECT_EQ(documents.reorderArt(stale, kAIPlaceAbove, art("y")), kBadParameterErr);
        EXPECT_EQ(documents.reorderArt(art("y"), kAIPlaceAbove, stale), kBadParameterErr);
    }
}

TEST_F(DocumentsTest, SelectionAttributesAreDerivedFromTheLeaves)
{
    documents.setUserAttributes(art("a"), kAIArtSelected, kAIArtSelected);
    // Only leaves hold a selection. The group-level attributes below come from how many of their
    // leaves are selected.
    documents.setUserAttributes(art("c"), kAIArtSelected, kAIArtSelected); // a container: every leaf below
    struct Row {
        char const* id;
        std::int32_t expected;
    };
    std::vector<Row> const rows = {
        {"a", kAIArtSelected | kAIArtFullySelected},
        {"b", 0},
        {"inner", kAIArtSelected},
        {"outer", kAIArtSelected},
        {"c", kAIArtSelected | kAIArtFullySelected},
        {"c2", kAIArtSelected | kAIArtFullySelected},
        {"mask", kAIArtIsClipMask},
        {"empty", 0},
    };
    for (Row const& row : rows) {
        std::int32_t attributes = -1;
        // Starting at -1 shows that userAttributes writes every bit, clearing the ones it does not
        // set.
        ASSERT_EQ(documents.userAttributes(art(row.id), attributes), kNoErr);
        EXPECT_EQ(attributes, row.expected) << row.id;
    }
    // With b selected too, both leaves of inner are selected, so inner becomes fully selected and
    // not just selected.
    documents.setUserAttributes(art("b"), kAIArtSelected | kAIArtFullySelected, kAIArtSelected | kAIArtFullySelected);
    std::int32_t attributes = 0;
    documents.userAttributes(art("inner"), attributes);
    EXPECT_EQ(attributes, kAIArtSelected | kAIArtFullySelected);
    // deselectAll works on the whole document, so the first layer's group, whose leaves a, c1 and
    // c2 were selected, reports no bits afterwards.
    documents.deselectAll(document);
    documents.userAttributes(layerGroup(0), attributes);
    EXPECT_EQ(attributes, 0);
}

TEST_F(DocumentsTest, BoundsOfGroupsAreTheUnionOrTheClipPath)
{
    struct Row {
        char const* id;
        Rect expected;
    };
    // Rects are left, top, right, bottom with top above bottom. For example, inner joins a
    // {0,10,10,0} and b {20,40,30,5} by taking the min of left and bottom and the max of top and
    // right, giving {0,40,30,0}. Adding t {-5,1,0,-1} gives outer {-5,40,30,-1}. A clip group
    // takes its mask's rect alone.
    std::vector<Row> const rows = {
        {"b", {20, 40, 30, 5}},
        {"inner", {0, 40, 30, 0}},
        {"outer", {-5, 40, 30, -1}},
        {"c", {0, 3, 3, 0}},
        {"clipped", {10, 20, 20, 10}},
        {"empty", {0, 0, 0, 0}},
    };
    for (Row const& row : rows) {
        // Starting at all ones shows that bounds writes every field, including the zeros of the
        // empty group.
        Rect bounds{1, 1, 1, 1};
        ASSERT_EQ(documents.bounds(art(row.id), bounds), kNoErr);
        EXPECT_EQ(bounds, row.expected) << row.id;
    }
}

TEST_F(DocumentsTest, LayersGoWhereThePaintOrderSaysAndTakeTheirArtWithThem)
{
    Handle top = 0;
    Handle bottom = 0;
    documents.nthLayer(document, 0, top);
    documents.nthLayer(document, 1, bottom);
    auto named = [&](Handle layer, char const* name) { documents.layer(layer)->name = name; };
    Handle created = 0;
    // With kAIPlaceAboveAll and kAIPlaceBelowAll the reference is 0: the new layer goes to the
    // front or the back of the whole list.
    ASSERT_EQ(documents.insertLayer(document, 0, kAIPlaceAboveAll, created), kNoErr);
    named(created, "AboveAll");
    ASSERT_EQ(documents.insertLayer(document, 0, kAIPlaceBelowAll, created), kNoErr);
    named(created, "BelowAll");
    ASSERT_EQ(documents.insertLayer(document, bottom, kAIPlaceAbove, created), kNoErr);
    named(created, "AboveBottom");
    ASSERT_EQ(documents.insertLayer(document, top, kAIPlaceBelow, created), kNoErr);
    named(created, "BelowTop");
    // Only layers can be a reference for a new layer, and only the four paint orders above are
    // taken for layers.
    EXPECT_EQ(documents.insertLayer(document, art("a"), kAIPlaceAbove, created), kBadParameterErr);
    EXPECT_EQ(documents.insertLayer(document, top, kAIPlaceInsideOnTop, created), kBadParameterErr);
    Strings names;
    for (Handle const layer : documents.document(document)->layers) names.push_back(documents.layer(layer)->name);
    // The list runs from the front: AboveAll came first, BelowAll last, and each relative insert
    // lands next to its reference.
    EXPECT_EQ(names, (Strings{"AboveAll", "Top", "BelowTop", "AboveBottom", "Bottom", "BelowAll"}));

    std::size_t const art = documents.liveArt();
    ASSERT_EQ(documents.deleteLayer(top), kNoErr);
    // Top's group plus outer, inner, a, b, t, c, c1, c2, clipped, big, mask and empty: 1 + 12 =
    // 13.
    EXPECT_EQ(documents.liveArt(), art - 13); // the layer's group and its 12 objects
    EXPECT_EQ(documents.layer(top), nullptr);
    EXPECT_EQ(documents.deleteLayer(top), kBadParameterErr);
    EXPECT_EQ(documents.findArt(document, "a"), 0u);
}

TEST(Documents, TheFrontDocumentIsCurrentAndClosingGivesEverythingBack)
{
    Documents documents;
    EXPECT_EQ(documents.current(), 0u);
    Handle const first = Fixture::load(documents, kArtwork);
    Handle const second = documents.newDocument();
    // The newest document comes first in order() and becomes current.
    EXPECT_EQ(documents.order(), (std::vector<Handle>{second, first}));
    ASSERT_EQ(documents.activate(first), kNoErr);
    EXPECT_EQ(documents.current(), first);
    ASSERT_EQ(documents.close(first), kNoErr);
    // Closing the current document makes the next one in order current.
    EXPECT_EQ(documents.current(), second);
    EXPECT_EQ(documents.activate(first), kBadParameterErr);
    EXPECT_EQ(documents.close(first), kBadParameterErr);
    ASSERT_EQ(documents.close(second), kNoErr);
    EXPECT_EQ(documents.current(), 0u);
    // Closing the last document must free every kind of object the model counts, dictionaries and
    // arrays included.
    EXPECT_EQ(documents.liveDocuments() + documents.liveLayers() + documents.liveArt() + documents.liveCustomColors() +
                  documents.liveGradients() + documents.dictionaries().liveDictionaries() +
                  documents.dictionaries().liveArrays(),
              0u);
}

TEST(Documents, AGradientNeverContainsItself)
{
    Documents documents;
    Handle const document = documents.newDocument();
    Color gray;
    gray.kind = ColorKind::Gray;
    // A gradient stop can be another gradient, so outer holds inner through its second stop.
    Handle const inner = documents.newGradient(document, {gray});
    Color nested;
    nested.kind = ColorKind::Gradient;
    nested.gradient = inner;
    Handle const outer = documents.newGradient(document, {gray, nested});
    ASSERT_NE(outer, 0u);
    Color loop = nested;
    loop.gradient = outer;
    // Giving inner a stop of outer would close the loop inner→outer→inner, so it is refused.
    EXPECT_EQ(documents.setGradientStops(inner, {loop}), kBadParameterErr);
    loop.gradient = inner;
    // A direct self-reference is refused too, and both refusals leave inner's single stop in
    // place.
    EXPECT_EQ(documents.setGradientStops(inner, {loop}), kBadParameterErr);
    EXPECT_EQ(documents.gradient(inner)->stops.size(), 1u);
}

} // namespace
} // namespace Nimbrel::HostSim
