// The overlap check of the art of "OffBleedArea" layers against the reference bounds.
#include "AISorvanta/Visitors/Checkers.h"

#include "AIPluginCore/Exceptions.h"
#include "AIPluginCore/Layer.h"
#include "AIPluginCore/PaintStyle.h"
#include "AISorvanta/private/Visitors/CheckerSupport.h"
#include "AISorvanta/private/Visitors/OverlapIndex.h"
#include "HostSDK/AIArtSuite.h"

namespace Nimbrel::AISorvanta::Visitors::Checkers {

using ArtMetadata::ProcessingSteps::Info;
using Box = GetArtBoundingBox::Box;
using Point = GetArtBoundingBox::Point;

// The index over the reference is not built here but on the first query.
CheckArtOverlapInLayer::CheckArtOverlapInLayer(GetArtBoundingBox::NestedBoundsItem const& reference)
    : ArtChecker(false), mReference(reference)
{
}

CheckArtOverlapInLayer::~CheckArtOverlapInLayer() = default;

ArtVisitor::VisitReply CheckArtOverlapInLayer::beginVisitLayer(Layer& layer)
{
    // Only art in "OffBleedArea" layers is measured.
    bool const offBleed = Support::isPositionedAt(Support::layerStep(layer), Info::ArtPositioning::OffBleedArea);
    return offBleed ? ArtVisitor::kVisit : ArtVisitor::kSkip;
}

bool CheckArtOverlapInLayer::overlapsReference(Box const& box) const
{
    // Built once and reused for every later piece of art.
    if (!mIndex) mIndex = std::make_unique<OverlapIndex>(mReference);
    return mIndex->overlaps(box);
}

bool CheckArtOverlapInLayer::measureAndTest(AIArtHandle art) const
{
    AIRealMatrix const identity{1, 0, 0, 1, 0, 0};
    AIDoubleRect rect{};
    // Bounds are taken untransformed, with the identity matrix and no options. A missing suite or
    // a host error throws instead of answering.
    if (sAIArt == nullptr || sAIArt->GetArtTransformBounds(art, &identity, 0, &rect) != kNoErr)
        throw AIPluginCore::Exceptions::Exception();
    using AIPluginCore::kPointsToMillimetres;
    // The box runs from (left, bottom) to (right, top) in millimetres, so the reference boxes must
    // be in millimetres too.
    Box const box(Point(rect.left * kPointsToMillimetres, rect.bottom * kPointsToMillimetres),
                  Point(rect.right * kPointsToMillimetres, rect.top * kPointsToMillimetres));
    return overlapsReference(box);
}

bool CheckArtOverlapInLayer::checkPath(AIArtHandle& art)
{
    bool known = false;
    bool const clipping = Support::isClippingPath(art, known);
    // A path whose clipping status cannot be read throws. Clipping paths themselves are never
    // reported.
    if (!known) throw AIPluginCore::Exceptions::Exception();
    return !clipping && measureAndTest(art);
}

bool CheckArtOverlapInLayer::checkRaster(AIArtHandle& art) { return measureAndTest(art); }

bool CheckArtOverlapInLayer::checkPlaced(AIArtHandle& art) { return measureAndTest(art); }

// Text is measured as a whole object, before its runs.
bool CheckArtOverlapInLayer::checkTextBefore(AIArtHandle& art) { return measureAndTest(art); }

} // namespace Nimbrel::AISorvanta::Visitors::Checkers
