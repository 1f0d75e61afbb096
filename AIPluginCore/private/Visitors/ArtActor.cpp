/*
 * Gives every actor hook an empty body, so a subclass overrides only the calls it needs. The
 * begin/end pairs bracket the walk of each layer, group, compound path, painted object and set of
 * text runs. The act-on calls come once a checker has accepted an item. Fill, stroke and color
 * calls also pass a changed flag by reference.
 */
#include "AIPluginCore/ArtActor.h"

namespace Nimbrel::AIPluginCore::Visitors::Actors {

void ArtActor::beginVisiting(DocumentPtr&, ArtVisitor&) {}
void ArtActor::endVisiting(DocumentPtr&, ArtVisitor&) {}
void ArtActor::beginVisitLayer(Layer&) {}
void ArtActor::endVisitLayer(Layer&) {}
void ArtActor::beginVisitGroup(AIArtHandle&) {}
void ArtActor::endVisitGroup(AIArtHandle&) {}
void ArtActor::beginVisitCompoundPath(AIArtHandle&) {}
void ArtActor::endVisitCompoundPath(AIArtHandle&) {}
void ArtActor::beginVisitArt(AIArtHandle&) {}
void ArtActor::endVisitArt(AIArtHandle&) {}
void ArtActor::actOnLayer(Layer&) {}
void ArtActor::actOnGroup(AIArtHandle&) {}
void ArtActor::actOnPath(AIArtHandle&) {}
void ArtActor::actOnRaster(AIArtHandle&) {}
void ArtActor::actOnPlaced(AIArtHandle&) {}
void ArtActor::actOnForeign(AIArtHandle&) {}
void ArtActor::actOnPluginArt(AIArtHandle&) {}
// Receives the host art type code the walk did not recognise, alongside the object.
void ArtActor::actOnUnknown(AIArtHandle&, short) {}
void ArtActor::actOnText(AIArtHandle&) {}
void ArtActor::beginVisitTextRuns(AIArtHandle&) {}
void ArtActor::endVisitTextRuns(AIArtHandle&) {}
void ArtActor::actOnTextFrame(ATE::ITextFrame&) {}
void ArtActor::actOnTextLine(ATE::ITextLine&) {}
void ArtActor::actOnTextGlyphRun(ATE::IGlyphRun&) {}
void ArtActor::actOnFillStyle(AIFillStyle&, bool&) {}
void ArtActor::actOnStrokeStyle(AIStrokeStyle&, bool&) {}
void ArtActor::actOnColor(AIColor&, bool&) {}

} // namespace Nimbrel::AIPluginCore::Visitors::Actors
