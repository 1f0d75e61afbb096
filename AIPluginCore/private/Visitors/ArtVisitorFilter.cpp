/*
 * Answers the member flag for every kind of item, so a subclass overrides only the questions it
 * needs. A false answer makes ArtVisitor answer kSkip, and the walk passes over that item and its
 * contents.
 */
#include "AIPluginCore/ArtVisitorFilter.h"

namespace Nimbrel::AIPluginCore::Visitors {

// A refused layer has none of its art walked, though the enumerator still calls endVisitLayer for
// it.
bool ArtVisitorFilter::shouldVisitLayer(Layer const&) const { return flag; }
bool ArtVisitorFilter::shouldVisitGroup(AIArtHandle const&) const { return flag; }
bool ArtVisitorFilter::shouldVisitCompoundPath(AIArtHandle const&) const { return flag; }
bool ArtVisitorFilter::shouldVisitPath(AIArtHandle const&) const { return flag; }
bool ArtVisitorFilter::shouldVisitRaster(AIArtHandle const&) const { return flag; }
bool ArtVisitorFilter::shouldVisitPlaced(AIArtHandle const&) const { return flag; }
bool ArtVisitorFilter::shouldVisitForeign(AIArtHandle const&) const { return flag; }
bool ArtVisitorFilter::shouldVisitPluginArt(AIArtHandle const&) const { return flag; }
bool ArtVisitorFilter::shouldVisitUnknown(AIArtHandle const&, short) const { return flag; }
bool ArtVisitorFilter::shouldVisitText(AIArtHandle const&) const { return flag; }
bool ArtVisitorFilter::shouldVisitTextRuns(AIArtHandle const&) const { return flag; }
bool ArtVisitorFilter::shouldVisitTextFrame(ATE::ITextFrame const&) const { return flag; }
bool ArtVisitorFilter::shouldVisitTextLine(ATE::ITextLine const&) const { return flag; }
bool ArtVisitorFilter::shouldVisitTextGlyphRun(ATE::IGlyphRun const&) const { return flag; }

} // namespace Nimbrel::AIPluginCore::Visitors
