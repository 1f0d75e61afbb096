// A visitor made of one checker and one actor: for every node of the walk it asks its filters first, then the
// checker, and tells the actor to act on what the checker accepted.
// - Leaves are never skipped because of the checker: its answer only decides whether the actor acts, and the
//   walk goes on into the leaf's paint. Only filters and the checker's begin operations skip or stop.
// - A layer checked before is acted on as a whole and not walked (it gets no beginVisitLayer, but its end
//   operations); a group checked before is acted on and still walked; a text object checked before is acted
//   on and its runs are not walked; one checked after is acted on after its queued text changes were applied.
// Owns the checker and the actor; callers that read them after the walk keep plain pointers and read them
// before the visitor goes. Exceptions of the checker, the actor or the host climb unchanged.
#pragma once

#include "AIPluginCore/ArtActor.h"
#include "AIPluginCore/ArtChecker.h"
#include "AIPluginCore/ArtVisitor.h"
#include "AIPluginCore/ArtVisitorFilter.h"

#include <memory>

namespace Nimbrel::AIPluginCore::Visitors {

class CheckAndActArtVisitor : public ArtVisitor {
public:
    CheckAndActArtVisitor(std::unique_ptr<Checkers::ArtChecker> checker, std::unique_ptr<Actors::ArtActor> actor);
    // The filter becomes the first filter.
    CheckAndActArtVisitor(std::unique_ptr<Checkers::ArtChecker> checker, std::unique_ptr<Actors::ArtActor> actor,
                          std::unique_ptr<ArtVisitorFilter> filter);
    // Deletes the actor, then the checker.
    ~CheckAndActArtVisitor() override;

    void beginVisiting(DocumentPtr& document) override;
    void endVisiting(DocumentPtr& document) override;
    VisitReply beginVisitLayer(Layer& layer) override;
    void endVisitLayer(Layer& layer) override;
    VisitReply beginVisitGroup(AIArtHandle& group) override;
    void endVisitGroup(AIArtHandle& group) override;
    VisitReply beginVisitCompoundPath(AIArtHandle& art) override;
    void endVisitCompoundPath(AIArtHandle& art) override;
    void beginVisitArt(AIArtHandle& art) override;
    void endVisitArt(AIArtHandle& art) override;
    VisitReply visitPath(AIArtHandle& art) override;
    VisitReply visitRaster(AIArtHandle& art) override;
    VisitReply visitPlaced(AIArtHandle& art) override;
    VisitReply visitForeign(AIArtHandle& art) override;
    VisitReply visitPluginArt(AIArtHandle& art) override;
    VisitReply visitUnknown(AIArtHandle& art, short artType) override;
    VisitReply visitText(AIArtHandle& art) override;
    VisitReply beginVisitTextRuns(AIArtHandle& art) override;
    void endVisitTextRuns(AIArtHandle& art) override;
    VisitReply visitTextFrame(ATE::ITextFrame& frame) override;
    VisitReply visitTextLine(ATE::ITextLine& line) override;
    VisitReply visitTextGlyphRun(ATE::IGlyphRun& run) override;
    VisitReply visitFillStyle(AIFillStyle& fill, bool& changed) override;
    VisitReply visitStrokeStyle(AIStrokeStyle& stroke, bool& changed) override;
    VisitReply visitColor(AIColor& color, bool& changed) override;

private:
    std::unique_ptr<Checkers::ArtChecker> mChecker;
    std::unique_ptr<Actors::ArtActor> mActor;
};

} // namespace Nimbrel::AIPluginCore::Visitors
