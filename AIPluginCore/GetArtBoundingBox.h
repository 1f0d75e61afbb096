// A visitor that measures the art its filters let through, in millimetres (y up, as the host's document
// coordinates): the overall bounds, and, when asked, a tree of nested bounds: under the root one item per
// visited layer (its own group), under each group item one item per nested group and one leaf item per
// measured object, in walk order.
// Clipping paths clip the content of their group (its box and its leaf items) and add nothing themselves; a
// group without content keeps a zero box and adds nothing to its parents, and so does content that lies
// wholly outside its clip. Compound paths count as parts of their group; text is measured as one object.
// An object measured outside any group (a single-object walk of a leaf) goes straight into the overall bounds
// and, with the tree, into the root item.
// Reading marks or bounds throws Exceptions::Exception when the host fails.
#pragma once

#include "AIPluginCore/ArtVisitor.h"

#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/point_xy.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Nimbrel::AIPluginCore::Visitors {

class GetArtBoundingBox : public ArtVisitor {
public:
    using Point = boost::geometry::model::d2::point_xy<double, boost::geometry::cs::cartesian>;
    using Box = boost::geometry::model::box<Point>;

    enum Mode : std::int32_t {
        // The objects' geometry alone.
        kGeometricBounds = 1,
        // Any other value: what is painted, strokes included.
        kVisibleBounds = 2,
    };

    // A box and the boxes nested in it.
    struct NestedBoundsItem {
        NestedBoundsItem();
        explicit NestedBoundsItem(Box const& box);

        Box box;
        std::vector<NestedBoundsItem> items;
    };

    GetArtBoundingBox(Mode mode, bool nested);
    GetArtBoundingBox(Mode mode, bool nested, std::unique_ptr<ArtVisitorFilter> filter);

    // False when the last walk measured nothing; otherwise true with the left, bottom, right and top edges.
    bool getBounds(double& x1, double& y1, double& x2, double& y2) const;
    // The root of the nested bounds.
    NestedBoundsItem const& getAllBounds() const { return mRoot; }

    void beginVisiting(DocumentPtr& document) override;
    VisitReply beginVisitGroup(AIArtHandle& group) override;
    void endVisitGroup(AIArtHandle& group) override;
    VisitReply beginVisitCompoundPath(AIArtHandle& art) override;
    VisitReply visitPath(AIArtHandle& art) override;
    VisitReply visitRaster(AIArtHandle& art) override;
    VisitReply visitPlaced(AIArtHandle& art) override;
    VisitReply visitForeign(AIArtHandle& art) override;
    VisitReply visitPluginArt(AIArtHandle& art) override;
    VisitReply visitUnknown(AIArtHandle& art, short artType) override;
    VisitReply visitText(AIArtHandle& art) override;

private:
    // One open group. Its item is found by position: the item at `itemIndex` among the items of the
    // enclosing frame's item (or of the root), so that growing item lists never leave it dangling.
    struct Frame {
        bool hasClip = false;
        Box clip;
        bool hasContent = false;
        Box content;
        std::size_t itemIndex = 0;
    };

    VisitReply measureContent(AIArtHandle art, VisitReply reply);
    Box measure(AIArtHandle art) const;
    NestedBoundsItem& itemOf(std::size_t frame);
    void addToOverall(Box const& box);

    Mode mMode;
    bool mNested;
    bool mHasBounds = false;
    Box mBounds;
    std::vector<Frame> mFrames;
    NestedBoundsItem mRoot;
};

} // namespace Nimbrel::AIPluginCore::Visitors
