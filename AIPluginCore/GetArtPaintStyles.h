// A visitor that collects the distinct paints (fills and strokes, PaintStyle) of the paths, compound paths,
// colourised images and glyph runs its filters let through, in PaintStyle order.
#pragma once

#include "AIPluginCore/ArtVisitor.h"
#include "AIPluginCore/PaintStyle.h"

#include <memory>
#include <set>

namespace Nimbrel::AIPluginCore::Visitors {

class GetArtPaintStyles : public ArtVisitor {
public:
    GetArtPaintStyles();
    explicit GetArtPaintStyles(std::unique_ptr<ArtVisitorFilter> filter);

    // A copy of the paints of the last walk.
    std::set<PaintStyle> getPaintStyles() const { return mPaintStyles; }

    void beginVisiting(DocumentPtr& document) override;
    VisitReply visitPath(AIArtHandle& art) override;
    VisitReply visitRaster(AIArtHandle& art) override;
    VisitReply visitTextGlyphRun(ATE::IGlyphRun& run) override;

private:
    void insert(std::vector<PaintStyle> const& styles);

    std::set<PaintStyle> mPaintStyles;
};

} // namespace Nimbrel::AIPluginCore::Visitors
