// An actor that selects, in the host document, what its checker accepted: an accepted path, image, placed,
// foreign or text object at once; a path, compound path or image whose fill, stroke or colour was accepted at
// the end of its paint; a text object one of whose frames, lines, glyph runs or glyph-run paints was accepted
// when its runs end. Groups, whole compound paths (their paths are selected one by one), layers, plug-in art
// and unknown objects are never selected.
// Selection only adds: nothing is deselected. Selecting throws Exceptions::Exception when the host refuses.
#pragma once

#include "AIPluginCore/ArtActor.h"

namespace Nimbrel::AIPluginCore::Visitors::Actors {

class ArtSelector : public ArtActor {
public:
    void beginVisitArt(AIArtHandle& art) override;
    void endVisitArt(AIArtHandle& art) override;
    void actOnPath(AIArtHandle& art) override;
    void actOnRaster(AIArtHandle& art) override;
    void actOnPlaced(AIArtHandle& art) override;
    void actOnForeign(AIArtHandle& art) override;
    void actOnText(AIArtHandle& art) override;
    void beginVisitTextRuns(AIArtHandle& art) override;
    void endVisitTextRuns(AIArtHandle& art) override;
    void actOnTextFrame(ATE::ITextFrame& frame) override;
    void actOnTextLine(ATE::ITextLine& line) override;
    void actOnTextGlyphRun(ATE::IGlyphRun& run) override;
    void actOnFillStyle(AIFillStyle& fill, bool& changed) override;
    void actOnStrokeStyle(AIStrokeStyle& stroke, bool& changed) override;
    void actOnColor(AIColor& color, bool& changed) override;

private:
    static void select(AIArtHandle art);

    bool mTextPartHit = false;
    bool mPaintHit = false;
};

} // namespace Nimbrel::AIPluginCore::Visitors::Actors
