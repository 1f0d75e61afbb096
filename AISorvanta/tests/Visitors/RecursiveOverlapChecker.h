// The overlap check written out with the recursive test of the nested bounds, as the reference that the
// indexed check is compared with (in tests) and measured against (in the benchmark). Host failures are not
// looked at: a refused query leaves a zero mark or box. Tests and benchmarks only.
#pragma once

#include "AIPluginCore/PaintStyle.h"
#include "AISorvanta/Visitors/Checkers.h"
#include "HostSDK/AIArtSuite.h"

namespace Nimbrel::Testing {

class RecursiveOverlapChecker : public AISorvanta::Visitors::Checkers::ArtChecker {
public:
    using Item = AISorvanta::Visitors::Checkers::GetArtBoundingBox::NestedBoundsItem;
    using Box = AISorvanta::Visitors::Checkers::GetArtBoundingBox::Box;
    using Point = AISorvanta::Visitors::Checkers::GetArtBoundingBox::Point;
    using VisitReply = AIPluginCore::Visitors::ArtVisitor::VisitReply;

    explicit RecursiveOverlapChecker(Item const& reference)
        : ArtChecker(false), mReference(reference), mLayers(reference)
    {
    }

    // Whether b overlaps n: touching edges overlap; an item with nested items is overlapped through one of them.
    static bool overlaps(Box const& b, Item const& n)
    {
        if (b.max_corner().x() < n.box.min_corner().x() || b.min_corner().x() > n.box.max_corner().x() ||
            b.max_corner().y() < n.box.min_corner().y() || b.min_corner().y() > n.box.max_corner().y())
            return false;
        if (n.items.empty()) return true;
        for (Item const& nested : n.items)
            if (overlaps(b, nested)) return true;
        return false;
    }

    // The layers are chosen as the indexed check chooses them.
    VisitReply beginVisitLayer(AIPluginCore::Layer& layer) override { return mLayers.beginVisitLayer(layer); }
    bool checkPath(AIArtHandle& art) override
    {
        ASInt32 attributes = 0;
        sAIArt->GetArtUserAttr(art, kAIArtIsClipMask, &attributes);
        return (attributes & kAIArtIsClipMask) == 0 && test(art);
    }
    bool checkRaster(AIArtHandle& art) override { return test(art); }
    bool checkPlaced(AIArtHandle& art) override { return test(art); }
    bool checkTextBefore(AIArtHandle& art) override { return test(art); }

private:
    bool test(AIArtHandle art) const
    {
        AIRealMatrix const identity{1, 0, 0, 1, 0, 0};
        AIDoubleRect rect{};
        sAIArt->GetArtTransformBounds(art, &identity, 0, &rect);
        double const k = 25.4 / 72;
        return overlaps(Box(Point(rect.left * k, rect.bottom * k), Point(rect.right * k, rect.top * k)), mReference);
    }

    Item const& mReference;
    AISorvanta::Visitors::Checkers::CheckArtOverlapInLayer mLayers;
};

} // namespace Nimbrel::Testing
