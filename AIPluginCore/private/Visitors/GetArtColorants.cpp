/*
 * Gathers into the set mColorants the names of the colorants used by visited art. These come from
 * the painted fills and strokes of paths, the colour space of images, a ColorantSet built from
 * placed, foreign, plugin and unknown art, and the paint of text glyph runs. beginVisiting empties
 * the set and keeps the document. A failed host call answers kStop, and each handled leaf answers
 * kSkip.
 */
#include "AIPluginCore/GetArtColorants.h"

#include "AIPluginCore/Color.h"
#include "AIPluginCore/ColorSpace.h"
#include "AIPluginCore/Colorant.h"
#include "AIPluginCore/ColorantSet.h"
#include "AIPluginCore/PaintStyles.h"
#include "HostSDK/AIPathStyleSuite.h"
#include "HostSDK/AIRasterSuite.h"

namespace Nimbrel::AIPluginCore::Visitors {

GetArtColorants::GetArtColorants() = default;

GetArtColorants::GetArtColorants(std::unique_ptr<ArtVisitorFilter> filter) : ArtVisitor(std::move(filter)) {}

void GetArtColorants::beginVisiting(DocumentPtr& document)
{
    ArtVisitor::beginVisiting(document);
    mColorants.clear();
    mDocument = document;
}

// Groups are entered without asking the base class.
ArtVisitor::VisitReply GetArtColorants::beginVisitGroup(AIArtHandle&) { return kVisit; }

ArtVisitor::VisitReply GetArtColorants::visitPath(AIArtHandle& art)
{
    if (VisitReply const reply = ArtVisitor::visitPath(art); reply != kVisit) return reply;
    PaintStyles const styles(art);
    // A style whose operation is kNone adds nothing.
    for (PaintStyle const& style : styles.getPaintStyles())
        if (style.getOperation() != PaintStyle::kNone)
            style.getColor().insertColorants(mColorants, Color::kColorantModeDefault);
    return kSkip;
}

ArtVisitor::VisitReply GetArtColorants::visitRaster(AIArtHandle& art)
{
    if (VisitReply const reply = ArtVisitor::visitRaster(art); reply != kVisit) return reply;
    AIRasterRecord info{};
    if (sAIRaster == nullptr || sAIRaster->GetRasterInfo(art, &info) != kNoErr) return kStop;
    // Only the low four bits of colorSpace pick the case.
    switch (info.colorSpace & 0x0F) {
    case kRGBColorSpace:
    case kCMYKColorSpace:
    case kLabColorSpace:
        // Any process model brings in every process colorant name, not only the channels it uses.
        mColorants.insert(kProcessColorantNames.begin(), kProcessColorantNames.end());
        break;
    case kSeparationColorSpace:
    case kNChannelColorSpace: {
        AIColorSpaceHandle space = nullptr;
        if (sAIRaster->GetRasterColorSpace(art, &space) != kNoErr) return kStop;
        // Separation and N-channel images supply their colorants from the raster's own colour
        // space.
        ColorSpace(ai::ColorSpace(space)).insertColorants(mColorants);
        break;
    }
    case kGrayColorSpace: {
        ASBoolean colorized = false;
        if (sAIRaster->IsColorized(art, &colorized) != kNoErr) return kStop;
        // An uncolourised gray image counts as black; a colourised one uses its fill colour, and
        // adds nothing when it has no fill.
        if (!colorized) {
            mColorants.insert(kBlack);
            break;
        }
        AIPathStyle style{};
        if (sAIPathStyle == nullptr || sAIPathStyle->GetPathStyle(art, &style) != kNoErr) return kStop;
        if (style.fillPaint) Color(style.fill.color).insertColorants(mColorants, Color::kColorantModeDefault);
        break;
    }
    default:
        break;
    }
    return kSkip;
}

ArtVisitor::VisitReply GetArtColorants::insertContent(AIArtHandle art, VisitReply reply)
{
    if (reply != kVisit) return reply;
    // This art reports its colorants through a ColorantSet built from the art.
    ColorantSet const content(art);
    for (Colorant const& colorant : content.getColorants()) mColorants.insert(colorant.getName());
    return kSkip;
}

ArtVisitor::VisitReply GetArtColorants::visitPlaced(AIArtHandle& art)
{
    return insertContent(art, ArtVisitor::visitPlaced(art));
}

ArtVisitor::VisitReply GetArtColorants::visitForeign(AIArtHandle& art)
{
    return insertContent(art, ArtVisitor::visitForeign(art));
}

ArtVisitor::VisitReply GetArtColorants::visitPluginArt(AIArtHandle& art)
{
    return insertContent(art, ArtVisitor::visitPluginArt(art));
}

ArtVisitor::VisitReply GetArtColorants::visitUnknown(AIArtHandle& art, short artType)
{
    return insertContent(art, ArtVisitor::visitUnknown(art, artType));
}

ArtVisitor::VisitReply GetArtColorants::visitTextGlyphRun(ATE::IGlyphRun& run)
{
    PaintStyles const styles(run);
    // Text styles are added whatever their operation, and the run answers kVisit.
    for (PaintStyle const& style : styles.getPaintStyles())
        style.getColor().insertColorants(mColorants, Color::kColorantModeDefault);
    return kVisit;
}

} // namespace Nimbrel::AIPluginCore::Visitors
