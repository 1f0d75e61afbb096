/*
 * Gathers the paint styles of visited paths, images and text glyph runs into mPaintStyles, which
 * is cleared at the start of each walk; only styles whose operation is not kNone are kept.
 */
#include "AIPluginCore/GetArtPaintStyles.h"

#include "AIPluginCore/PaintStyles.h"

namespace Nimbrel::AIPluginCore::Visitors {

GetArtPaintStyles::GetArtPaintStyles() = default;

GetArtPaintStyles::GetArtPaintStyles(std::unique_ptr<ArtVisitorFilter> filter) : ArtVisitor(std::move(filter)) {}

void GetArtPaintStyles::beginVisiting(DocumentPtr& document)
{
    ArtVisitor::beginVisiting(document);
    mPaintStyles.clear();
}

void GetArtPaintStyles::insert(std::vector<PaintStyle> const& styles)
{
    for (PaintStyle const& style : styles)
        if (style.getOperation() != PaintStyle::kNone) mPaintStyles.insert(style);
}

ArtVisitor::VisitReply GetArtPaintStyles::visitPath(AIArtHandle& art)
{
    if (VisitReply const reply = ArtVisitor::visitPath(art); reply != kVisit) return reply;
    insert(PaintStyles(art).getPaintStyles());
    return kSkip;
}

ArtVisitor::VisitReply GetArtPaintStyles::visitRaster(AIArtHandle& art)
{
    // Images are read through the same PaintStyles type as paths.
    if (VisitReply const reply = ArtVisitor::visitRaster(art); reply != kVisit) return reply;
    insert(PaintStyles(art).getPaintStyles());
    return kSkip;
}

ArtVisitor::VisitReply GetArtPaintStyles::visitTextGlyphRun(ATE::IGlyphRun& run)
{
    // Unlike the colorant collector, glyph runs answer kSkip here.
    insert(PaintStyles(run).getPaintStyles());
    return kSkip;
}

} // namespace Nimbrel::AIPluginCore::Visitors
