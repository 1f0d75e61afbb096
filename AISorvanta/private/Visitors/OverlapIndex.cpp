/*
 * Builds the overlap index and answers queries against it. The constructor flattens every item
 * below the root into mNodes, each with the position of its parent. End items with regular boxes
 * go into the R-tree, and the rest go into mIrregular. A query first tests the root box, then
 * takes the end items that the R-tree or the irregular list finds touching the box, and checks
 * each of them up its chain of parents. A query box that is not regular takes the plain recursion
 * instead.
 */
#include "AISorvanta/private/Visitors/OverlapIndex.h"

#include <cmath>

namespace Nimbrel::AISorvanta::Visitors::Checkers {

namespace bgi = boost::geometry::index;

namespace {

using Box = OverlapIndex::Box;

double minX(Box const& box) { return box.min_corner().x(); }
double minY(Box const& box) { return box.min_corner().y(); }
double maxX(Box const& box) { return box.max_corner().x(); }
double maxY(Box const& box) { return box.max_corner().y(); }

// Numbers only, each minimum at most its maximum (false for a NaN, as every comparison with it is).
bool isRegular(Box const& box) { return minX(box) <= maxX(box) && minY(box) <= maxY(box); }

} // namespace

bool OverlapIndex::overlapsBox(Box const& box, Box const& other)
{
    // Intervals are closed: x ranges [0,1] and [1,2] overlap. A NaN coordinate makes every
    // comparison false, so such a box counts as overlapping.
    return !(maxX(box) < minX(other) || minX(box) > maxX(other) || maxY(box) < minY(other) ||
             minY(box) > maxY(other));
}

bool OverlapIndex::overlapsRecursively(Box const& box, Item const& item)
{
    if (!overlapsBox(box, item.box)) return false;
    // An item with nothing nested in it is decided by its own box.
    if (item.items.empty()) return true;
    for (Item const& nested : item.items)
        if (overlapsRecursively(box, nested)) return true;
    return false;
}

OverlapIndex::OverlapIndex(Item const& root) : mRoot(root)
{
    std::vector<Entry> ends;
    // The root gets no node; its children take kNone as parent, and the root box is tested apart
    // in overlaps.
    for (Item const& item : root.items) collect(item, kNone, ends);
    // Built in one go: the packing construction gives a better tree than inserting one by one.
    mTree = decltype(mTree)(ends.begin(), ends.end());
}

void OverlapIndex::collect(Item const& item, std::size_t parent, std::vector<Entry>& ends)
{
    // The node's position is taken before the push, so its nested items can point back to it.
    std::size_t const node = mNodes.size();
    mNodes.push_back(Node{&item.box, parent});
    if (item.items.empty()) {
        if (isRegular(item.box))
            ends.emplace_back(item.box, node);
        else
            mIrregular.push_back(node);
        return;
    }
    for (Item const& nested : item.items) collect(nested, node, ends);
}

bool OverlapIndex::overlapsChain(Box const& box, std::size_t node) const
{
    // Climbs from the node through its parents and stops at kNone, just below the root.
    for (; node != kNone; node = mNodes[node].parent)
        if (!overlapsBox(box, *mNodes[node].box)) return false;
    return true;
}

bool OverlapIndex::overlaps(Box const& box) const
{
    if (!isRegular(box)) return overlapsRecursively(box, mRoot);
    if (!overlapsBox(box, mRoot.box)) return false;
    // A root without nested items is itself the only end item, so its box decides.
    if (mRoot.items.empty()) return true;
    // The R-tree already found the end item touching the box, so only its parents are still
    // checked.
    for (auto hit = mTree.qbegin(bgi::intersects(box)); hit != mTree.qend(); ++hit)
        if (overlapsChain(box, mNodes[hit->second].parent)) return true;
    // Irregular end items are not in the R-tree, so each is tested directly.
    for (std::size_t const node : mIrregular)
        if (overlapsBox(box, *mNodes[node].box) && overlapsChain(box, mNodes[node].parent)) return true;
    return false;
}

} // namespace Nimbrel::AISorvanta::Visitors::Checkers
