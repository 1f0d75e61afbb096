/*
 * Gives checkers their defaults. Begin hooks answer kVisit, so the walk goes into every container.
 * Checks on containers answer false, checks on leaf items and text parts answer the member flag,
 * and paint checks answer false. Under CheckAndActArtVisitor a true answer makes the actor act,
 * and a true checkLayerBefore or checkTextBefore also skips that item's contents.
 */
#include "AIPluginCore/ArtChecker.h"

namespace Nimbrel::AIPluginCore::Visitors::Checkers {

void ArtChecker::beginVisiting(DocumentPtr&) {}
void ArtChecker::endVisiting(DocumentPtr&) {}
ArtVisitor::VisitReply ArtChecker::beginVisitLayer(Layer&) { return ArtVisitor::kVisit; }
void ArtChecker::endVisitLayer(Layer&) {}
ArtVisitor::VisitReply ArtChecker::beginVisitGroup(AIArtHandle&) { return ArtVisitor::kVisit; }
void ArtChecker::endVisitGroup(AIArtHandle&) {}
ArtVisitor::VisitReply ArtChecker::beginVisitCompoundPath(AIArtHandle&) { return ArtVisitor::kVisit; }
void ArtChecker::endVisitCompoundPath(AIArtHandle&) {}
// Container checks default to false, so their contents are checked item by item instead of being
// acted on as a whole.
bool ArtChecker::checkDocumentBefore(DocumentPtr&) { return false; }
bool ArtChecker::checkDocumentAfter(DocumentPtr&) { return false; }
bool ArtChecker::checkLayerBefore(Layer&) { return false; }
bool ArtChecker::checkLayerAfter(Layer&) { return false; }
bool ArtChecker::checkGroupBefore(AIArtHandle&) { return false; }
bool ArtChecker::checkGroupAfter(AIArtHandle&) { return false; }
// Every leaf kind shares the one flag, so a single value accepts or refuses paths, rasters,
// placed, foreign, plugin and unknown art alike.
bool ArtChecker::checkPath(AIArtHandle&) { return flag; }
bool ArtChecker::checkRaster(AIArtHandle&) { return flag; }
bool ArtChecker::checkPlaced(AIArtHandle&) { return flag; }
bool ArtChecker::checkForeign(AIArtHandle&) { return flag; }
bool ArtChecker::checkPluginArt(AIArtHandle&) { return flag; }
bool ArtChecker::checkUnknown(AIArtHandle&, short) { return flag; }
bool ArtChecker::checkTextBefore(AIArtHandle&) { return false; }
bool ArtChecker::checkTextAfter(AIArtHandle&) { return false; }
ArtVisitor::VisitReply ArtChecker::beginVisitTextRuns(AIArtHandle&) { return ArtVisitor::kVisit; }
void ArtChecker::endVisitTextRuns(AIArtHandle&) {}
// Text frames, lines and glyph runs answer the same flag as the leaf objects.
bool ArtChecker::checkTextFrame(ATE::ITextFrame&) { return flag; }
bool ArtChecker::checkTextLine(ATE::ITextLine&) { return flag; }
bool ArtChecker::checkTextGlyphRun(ATE::IGlyphRun&) { return flag; }
// Paint checks default to false; AllPaintStylesChecker and AllColorsChecker answer true instead.
bool ArtChecker::checkFillStyle(AIFillStyle const&) { return false; }
bool ArtChecker::checkStrokeStyle(AIStrokeStyle const&) { return false; }
bool ArtChecker::checkColor(AIColor const&) { return false; }

} // namespace Nimbrel::AIPluginCore::Visitors::Checkers
