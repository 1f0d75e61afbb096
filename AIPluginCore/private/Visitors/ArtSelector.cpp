/*
 * Selects art its paired checker accepted. Leaf objects and whole texts are selected at once.
 * Painted objects and text runs are selected when their bracket closes, if any accepted fill,
 * stroke, color or text part was seen inside it. The hit flags are cleared at both ends of each
 * bracket, so a hit never carries over to the next object.
 */
#include "AIPluginCore/ArtSelector.h"

#include "AIPluginCore/private/Visitors/WalkSupport.h"

namespace Nimbrel::AIPluginCore::Visitors::Actors {

void ArtSelector::select(AIArtHandle art)
{
    if (sAIArt == nullptr) Walk::check(kSuiteNotFoundErr);
    // Passing kAIArtSelected as both mask and value turns on only that attribute, leaving the
    // other user attributes as they were.
    Walk::check(sAIArt->SetArtUserAttr(art, kAIArtSelected, kAIArtSelected));
}

// Clears a paint hit left over from paint visited outside any bracket, such as a group's own
// styles.
void ArtSelector::beginVisitArt(AIArtHandle&) { mPaintHit = false; }

void ArtSelector::endVisitArt(AIArtHandle& art)
{
    if (mPaintHit) select(art);
    mPaintHit = false;
}

void ArtSelector::actOnPath(AIArtHandle& art) { select(art); }
void ArtSelector::actOnRaster(AIArtHandle& art) { select(art); }
void ArtSelector::actOnPlaced(AIArtHandle& art) { select(art); }
void ArtSelector::actOnForeign(AIArtHandle& art) { select(art); }
void ArtSelector::actOnText(AIArtHandle& art) { select(art); }

void ArtSelector::beginVisitTextRuns(AIArtHandle&)
{
    mTextPartHit = false;
    mPaintHit = false;
}

void ArtSelector::endVisitTextRuns(AIArtHandle& art)
{
    // Either kind of hit selects the whole text object, since its frames, lines and runs cannot be
    // selected one by one here.
    if (mTextPartHit || mPaintHit) select(art);
    mTextPartHit = false;
    mPaintHit = false;
}

void ArtSelector::actOnTextFrame(ATE::ITextFrame&) { mTextPartHit = true; }
void ArtSelector::actOnTextLine(ATE::ITextLine&) { mTextPartHit = true; }
void ArtSelector::actOnTextGlyphRun(ATE::IGlyphRun&) { mTextPartHit = true; }
void ArtSelector::actOnFillStyle(AIFillStyle&, bool&) { mPaintHit = true; }
void ArtSelector::actOnStrokeStyle(AIStrokeStyle&, bool&) { mPaintHit = true; }
void ArtSelector::actOnColor(AIColor&, bool&) { mPaintHit = true; }

} // namespace Nimbrel::AIPluginCore::Visitors::Actors
