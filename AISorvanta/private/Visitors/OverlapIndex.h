// Answers whether a box overlaps a tree of nested bounds, as the recursive test does: a box overlaps an item
// when it overlaps the item's box (touching edges overlap) and, where the item has nested items, one of them.
// So a box overlaps the tree exactly when some item without nested items, and every item on the way down to
// it, overlap the box. The index keeps those end items in an R-tree with the chain of boxes above each, so a
// query looks only at the end items near the box instead of descending through every item.
// Boxes that the R-tree cannot hold faithfully (a minimum above its maximum, or not a number) are tested one
// by one, and a query box that is not regular takes the recursive test.
// Borrows the tree, which must outlive the index and not change while it lives.
#pragma once

#include "AISorvanta/Visitors/Checkers.h"

#include <boost/geometry/index/rtree.hpp>

#include <cstddef>
#include <utility>
#include <vector>

namespace Nimbrel::AISorvanta::Visitors::Checkers {

class OverlapIndex {
public:
    using Item = GetArtBoundingBox::NestedBoundsItem;
    using Box = GetArtBoundingBox::Box;

    explicit OverlapIndex(Item const& root);

    bool overlaps(Box const& box) const;

    // The recursive test itself.
    static bool overlapsRecursively(Box const& box, Item const& item);
    // Touching edges overlap.
    static bool overlapsBox(Box const& box, Box const& other);

private:
    // One item below the root: its box and the position of the item it is nested in (kNone for the root).
    struct Node {
        Box const* box;
        std::size_t parent;
    };
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    using Entry = std::pair<Box, std::size_t>;

    // Records the item and the items nested in it; the end items with a regular box go into `ends`.
    void collect(Item const& item, std::size_t parent, std::vector<Entry>& ends);
    // Whether the box overlaps every item above the node, up to but not including the root.
    bool overlapsChain(Box const& box, std::size_t node) const;

    Item const& mRoot;
    std::vector<Node> mNodes;
    // The end items whose boxes the R-tree holds, and the others.
    boost::geometry::index::rtree<Entry, boost::geometry::index::quadratic<16>> mTree;
    std::vector<std::size_t> mIrregular;
};

} // namespace Nimbrel::AISorvanta::Visitors::Checkers
