/*
 * Measures the bounds of visited art, scaled by kPointsToMillimetres, either geometric or visible
 * according to mMode. Each group pushes a Frame on mFrames, which gathers the group's content box
 * and the union of its clipping paths. Leaves widen the top frame. When a group ends, its content
 * is cut to its clip and handed to the enclosing frame, or to the overall mBounds at the outermost
 * level. Alongside this, a tree of NestedBoundsItem under mRoot mirrors the groups, and also the
 * leaves when mNested is set, with mRoot.box tracking the overall bounds.
 */
#include "AIPluginCore/GetArtBoundingBox.h"

#include "AIPluginCore/PaintStyle.h"
#include "AIPluginCore/private/Visitors/WalkSupport.h"

#include <boost/geometry/algorithms/expand.hpp>
#include <boost/geometry/algorithms/intersection.hpp>

#include <optional>

namespace Nimbrel::AIPluginCore::Visitors {
namespace {

using Box = GetArtBoundingBox::Box;
using Point = GetArtBoundingBox::Point;

Box zeroBox() { return Box(Point(0, 0), Point(0, 0)); }

Box unionOf(Box box, Box const& other)
{
    boost::geometry::expand(box, other);
    return box;
}

// The common part of two boxes; nothing when they do not overlap.
std::optional<Box> intersectionOf(Box const& a, Box const& b)
{
    Box common;
    if (!boost::geometry::intersection(a, b, common)) return std::nullopt;
    return common;
}

} // namespace

GetArtBoundingBox::NestedBoundsItem::NestedBoundsItem() : box(zeroBox()) {}

GetArtBoundingBox::NestedBoundsItem::NestedBoundsItem(Box const& box) : box(box) {}

GetArtBoundingBox::GetArtBoundingBox(Mode mode, bool nested) : mMode(mode), mNested(nested), mBounds(zeroBox()) {}

GetArtBoundingBox::GetArtBoundingBox(Mode mode, bool nested, std::unique_ptr<ArtVisitorFilter> filter)
    : ArtVisitor(std::move(filter)), mMode(mode), mNested(nested), mBounds(zeroBox())
{
}

bool GetArtBoundingBox::getBounds(double& x1, double& y1, double& x2, double& y2) const
{
    // Answers false until some art has been measured, and leaves the outputs untouched in that
    // case.
    if (!mHasBounds) return false;
    x1 = mBounds.min_corner().x();
    y1 = mBounds.min_corner().y();
    x2 = mBounds.max_corner().x();
    y2 = mBounds.max_corner().y();
    return true;
}

void GetArtBoundingBox::beginVisiting(DocumentPtr& document)
{
    ArtVisitor::beginVisiting(document);
    mHasBounds = false;
    mFrames.clear();
    mRoot.items.clear();
}

// Follows the itemIndex of frames 0 to `frame` down from mRoot: with indices 2 then 0 it returns
// mRoot.items[2].items[0]. Indices stay valid when an items vector grows, where stored pointers
// would not.
GetArtBoundingBox::NestedBoundsItem& GetArtBoundingBox::itemOf(std::size_t frame)
{
    NestedBoundsItem* item = &mRoot;
    for (std::size_t index = 0; index <= frame; ++index) item = &item->items[mFrames[index].itemIndex];
    return *item;
}

ArtVisitor::VisitReply GetArtBoundingBox::beginVisitGroup(AIArtHandle&)
{
    // The new group's item goes under the innermost open group, or under mRoot at the top, whether
    // or not mNested is set.
    NestedBoundsItem& parent = mFrames.empty() ? mRoot : itemOf(mFrames.size() - 1);
    parent.items.emplace_back();
    Frame frame;
    frame.clip = zeroBox();
    frame.content = zeroBox();
    frame.itemIndex = parent.items.size() - 1;
    mFrames.push_back(frame);
    return kVisit;
}

void GetArtBoundingBox::addToOverall(Box const& box)
{
    // The first box replaces the zero box rather than joining it, so bounds of (10,10)-(20,20) are
    // not stretched to the origin.
    mBounds = mHasBounds ? unionOf(mBounds, box) : box;
    mHasBounds = true;
    if (mNested) mRoot.box = mBounds;
}

void GetArtBoundingBox::endVisitGroup(AIArtHandle&)
{
    if (mFrames.empty()) return;
    // This is a copy, because the frame is popped at the end.
    Frame frame = mFrames.back();
    NestedBoundsItem& item = itemOf(mFrames.size() - 1);
    if (frame.hasContent && frame.hasClip) {
        std::optional<Box> const clipped = intersectionOf(frame.content, frame.clip);
        // Content wholly outside its clip shows nothing.
        frame.hasContent = clipped.has_value();
        if (clipped) frame.content = *clipped;
    }
    if (frame.hasContent) {
        // Only the outermost group feeds mBounds; an inner group widens its parent's content,
        // which the parent's own clip then cuts in turn.
        if (mFrames.size() == 1) {
            addToOverall(frame.content);
        } else {
            Frame& parent = mFrames[mFrames.size() - 2];
            parent.content = parent.hasContent ? unionOf(parent.content, frame.content) : frame.content;
            parent.hasContent = true;
        }
        // A group that shows nothing keeps its item's zero box.
        item.box = frame.content;
    }
    mFrames.pop_back();
}

// Compound paths are entered, so each of their paths widens the enclosing frame.
ArtVisitor::VisitReply GetArtBoundingBox::beginVisitCompoundPath(AIArtHandle&) { return kVisit; }

GetArtBoundingBox::Box GetArtBoundingBox::measure(AIArtHandle art) const
{
    if (sAIArt == nullptr) Walk::check(kSuiteNotFoundErr);
    AIRealMatrix const identity{1, 0, 0, 1, 0, 0};
    AIDoubleRect rect{};
    // Flags of 0 give geometric bounds, and the identity matrix measures the art where it stands;
    // host errors go to Walk::check.
    Walk::check(sAIArt->GetArtTransformBounds(art, &identity, mMode == kGeometricBounds ? 0 : kAIVisibleBounds, &rect));
    return Box(Point(rect.left * kPointsToMillimetres, rect.bottom * kPointsToMillimetres),
               Point(rect.right * kPointsToMillimetres, rect.top * kPointsToMillimetres));
}

ArtVisitor::VisitReply GetArtBoundingBox::measureContent(AIArtHandle art, VisitReply reply)
{
    if (reply != kVisit) return reply;
    Box const box = measure(art);
    // Art outside any group goes straight into the overall bounds.
    if (mFrames.empty()) {
        if (mNested) mRoot.items.emplace_back(box);
        addToOverall(box);
        return kSkip;
    }
    Frame& frame = mFrames.back();
    if (mNested) {
        NestedBoundsItem& item = itemOf(mFrames.size() - 1);
        // The item is cut only by clipping paths already seen in this group, while the frame's
        // content stays uncut until the group ends.
        if (!frame.hasClip) {
            item.items.emplace_back(box);
        } else if (std::optional<Box> const clipped = intersectionOf(box, frame.clip)) {
            item.items.emplace_back(*clipped);
        } else {
            // Wholly outside the clip: the object is there, but nothing of it shows.
            item.items.emplace_back();
        }
    }
    frame.content = frame.hasContent ? unionOf(frame.content, box) : box;
    frame.hasContent = true;
    return kSkip;
}

ArtVisitor::VisitReply GetArtBoundingBox::visitPath(AIArtHandle& art)
{
    bool const clip = Walk::hasUserAttribute(art, kAIArtIsClipMask);
    VisitReply const reply = ArtVisitor::visitPath(art);
    // Refused paths and ordinary paths both go through measureContent.
    if (reply != kVisit || !clip) return measureContent(art, reply);
    // A clipping path clips its group's content and adds nothing of its own.
    if (!mFrames.empty()) {
        Frame& frame = mFrames.back();
        Box const box = measure(art);
        frame.clip = frame.hasClip ? unionOf(frame.clip, box) : box;
        frame.hasClip = true;
    }
    return kSkip;
}

ArtVisitor::VisitReply GetArtBoundingBox::visitRaster(AIArtHandle& art)
{
    return measureContent(art, ArtVisitor::visitRaster(art));
}

ArtVisitor::VisitReply GetArtBoundingBox::visitPlaced(AIArtHandle& art)
{
    return measureContent(art, ArtVisitor::visitPlaced(art));
}

ArtVisitor::VisitReply GetArtBoundingBox::visitForeign(AIArtHandle& art)
{
    return measureContent(art, ArtVisitor::visitForeign(art));
}

ArtVisitor::VisitReply GetArtBoundingBox::visitPluginArt(AIArtHandle& art)
{
    return measureContent(art, ArtVisitor::visitPluginArt(art));
}

ArtVisitor::VisitReply GetArtBoundingBox::visitUnknown(AIArtHandle& art, short artType)
{
    return measureContent(art, ArtVisitor::visitUnknown(art, artType));
}

ArtVisitor::VisitReply GetArtBoundingBox::visitText(AIArtHandle& art)
{
    return measureContent(art, ArtVisitor::visitText(art));
}

} // namespace Nimbrel::AIPluginCore::Visitors
