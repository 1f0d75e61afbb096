// The action half of a check-and-act walk (CheckAndActArtVisitor): told where the walk is (begin and end
// operations) and asked to act on every node its checker accepted. Every operation of the base does nothing.
// An actor that changes a fill, stroke or colour record sets `changed` to true, and the walk writes the record
// back; text is changed by queueing the change on the walking visitor (ArtVisitor::pushTextChange).
// Owned by the visitor it was handed to; the walk's host thread only.
#pragma once

#include "AIPluginCore/ArtVisitor.h"

namespace Nimbrel::AIPluginCore::Visitors::Actors {

class ArtActor {
public:
    ArtActor() = default;
    virtual ~ArtActor() = default;
    ArtActor(ArtActor const&) = delete;
    ArtActor& operator=(ArtActor const&) = delete;

    // `visitor` is the walking visitor, for queueing text changes.
    virtual void beginVisiting(DocumentPtr& document, ArtVisitor& visitor);
    virtual void endVisiting(DocumentPtr& document, ArtVisitor& visitor);
    virtual void beginVisitLayer(Layer& layer);
    virtual void endVisitLayer(Layer& layer);
    virtual void beginVisitGroup(AIArtHandle& group);
    virtual void endVisitGroup(AIArtHandle& group);
    virtual void beginVisitCompoundPath(AIArtHandle& art);
    virtual void endVisitCompoundPath(AIArtHandle& art);
    virtual void beginVisitArt(AIArtHandle& art);
    virtual void endVisitArt(AIArtHandle& art);
    virtual void actOnLayer(Layer& layer);
    virtual void actOnGroup(AIArtHandle& group);
    virtual void actOnPath(AIArtHandle& art);
    virtual void actOnRaster(AIArtHandle& art);
    virtual void actOnPlaced(AIArtHandle& art);
    virtual void actOnForeign(AIArtHandle& art);
    virtual void actOnPluginArt(AIArtHandle& art);
    virtual void actOnUnknown(AIArtHandle& art, short artType);
    virtual void actOnText(AIArtHandle& art);
    virtual void beginVisitTextRuns(AIArtHandle& art);
    virtual void endVisitTextRuns(AIArtHandle& art);
    virtual void actOnTextFrame(ATE::ITextFrame& frame);
    virtual void actOnTextLine(ATE::ITextLine& line);
    virtual void actOnTextGlyphRun(ATE::IGlyphRun& run);
    virtual void actOnFillStyle(AIFillStyle& fill, bool& changed);
    virtual void actOnStrokeStyle(AIStrokeStyle& stroke, bool& changed);
    virtual void actOnColor(AIColor& color, bool& changed);
};

} // namespace Nimbrel::AIPluginCore::Visitors::Actors
