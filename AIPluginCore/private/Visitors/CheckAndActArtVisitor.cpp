/*
 * Joins an ArtVisitor's filters to one checker and one actor, both owned and used without null
 * checks, so both must be set. For each item the filters are asked first, then the checker's begin
 * hook or check, and the actor acts or is bracketed as the checker allows. Containers get begin
 * and end calls on both checker and actor; leaves get a check and, if it passes, an action. Paint
 * styles and colors bypass the filters. End hooks run even after a skip, so an actor may see an
 * end without its begin.
 */
#include "AIPluginCore/CheckAndActArtVisitor.h"

#include <utility>

namespace Nimbrel::AIPluginCore::Visitors {

CheckAndActArtVisitor::CheckAndActArtVisitor(std::unique_ptr<Checkers::ArtChecker> checker,
                                             std::unique_ptr<Actors::ArtActor> actor)
    : mChecker(std::move(checker)), mActor(std::move(actor))
{
}

CheckAndActArtVisitor::CheckAndActArtVisitor(std::unique_ptr<Checkers::ArtChecker> checker,
                                             std::unique_ptr<Actors::ArtActor> actor,
                                             std::unique_ptr<ArtVisitorFilter> filter)
    : ArtVisitor(std::move(filter)), mChecker(std::move(checker)), mActor(std::move(actor))
{
}

CheckAndActArtVisitor::~CheckAndActArtVisitor()
{
    // The actor is released before the checker, whatever order the members are declared in.
    mActor.reset();
    mChecker.reset();
}

void CheckAndActArtVisitor::beginVisiting(DocumentPtr& document)
{
    mChecker->beginVisiting(document);
    // The checker starts first, and the actor is given this visitor so it can reach it during the
    // walk.
    mActor->beginVisiting(document, *this);
}

void CheckAndActArtVisitor::endVisiting(DocumentPtr& document)
{
    // The end order matches the begin order: checker first, then actor.
    mChecker->endVisiting(document);
    mActor->endVisiting(document, *this);
}

ArtVisitor::VisitReply CheckAndActArtVisitor::beginVisitLayer(Layer& layer)
{
    // A filter refusal returns before the checker or actor is involved.
    if (VisitReply const reply = ArtVisitor::beginVisitLayer(layer); reply != kVisit) return reply;
    // Acting on the layer as a whole skips its art, but the enumerator still calls endVisitLayer,
    // so checkLayerAfter and both end hooks run without their begins.
    if (mChecker->checkLayerBefore(layer)) {
        mActor->actOnLayer(layer);
        return kSkip;
    }
    // A checker skip also leaves the actor's begin uncalled while its end still comes.
    if (VisitReply const reply = mChecker->beginVisitLayer(layer); reply != kVisit) return reply;
    mActor->beginVisitLayer(layer);
    return kVisit;
}

void CheckAndActArtVisitor::endVisitLayer(Layer& layer)
{
    // The after-check sees the layer once its art has been walked.
    if (mChecker->checkLayerAfter(layer)) mActor->actOnLayer(layer);
    mChecker->endVisitLayer(layer);
    mActor->endVisitLayer(layer);
}

ArtVisitor::VisitReply CheckAndActArtVisitor::beginVisitGroup(AIArtHandle& group)
{
    if (VisitReply const reply = ArtVisitor::beginVisitGroup(group); reply != kVisit) return reply;
    if (VisitReply const reply = mChecker->beginVisitGroup(group); reply != kVisit) return reply;
    mActor->beginVisitGroup(group);
    // Unlike a layer, a group accepted before its walk still has its contents walked; the actor's
    // begin comes first, then the action.
    if (mChecker->checkGroupBefore(group)) mActor->actOnGroup(group);
    return kVisit;
}

void CheckAndActArtVisitor::endVisitGroup(AIArtHandle& group)
{
    // The group is checked again after its children, so the actor may act on it twice.
    if (mChecker->checkGroupAfter(group)) mActor->actOnGroup(group);
    mChecker->endVisitGroup(group);
    mActor->endVisitGroup(group);
}

ArtVisitor::VisitReply CheckAndActArtVisitor::beginVisitCompoundPath(AIArtHandle& art)
{
    if (VisitReply const reply = ArtVisitor::beginVisitCompoundPath(art); reply != kVisit) return reply;
    if (VisitReply const reply = mChecker->beginVisitCompoundPath(art); reply != kVisit) return reply;
    mActor->beginVisitCompoundPath(art);
    return kVisit;
}

void CheckAndActArtVisitor::endVisitCompoundPath(AIArtHandle& art)
{
    mChecker->endVisitCompoundPath(art);
    mActor->endVisitCompoundPath(art);
}

// Art brackets go only to the actor; the checker plays no part in the paint pass bracket.
void CheckAndActArtVisitor::beginVisitArt(AIArtHandle& art) { mActor->beginVisitArt(art); }

void CheckAndActArtVisitor::endVisitArt(AIArtHandle& art) { mActor->endVisitArt(art); }

ArtVisitor::VisitReply CheckAndActArtVisitor::visitPath(AIArtHandle& art)
{
    if (VisitReply const reply = ArtVisitor::visitPath(art); reply != kVisit) return reply;
    // A refused leaf is not acted on but still answers kVisit, so its paint pass and siblings go
    // on.
    if (mChecker->checkPath(art)) mActor->actOnPath(art);
    return kVisit;
}

ArtVisitor::VisitReply CheckAndActArtVisitor::visitRaster(AIArtHandle& art)
{
    if (VisitReply const reply = ArtVisitor::visitRaster(art); reply != kVisit) return reply;
    if (mChecker->checkRaster(art)) mActor->actOnRaster(art);
    return kVisit;
}

ArtVisitor::VisitReply CheckAndActArtVisitor::visitPlaced(AIArtHandle& art)
{
    if (VisitReply const reply = ArtVisitor::visitPlaced(art); reply != kVisit) return reply;
    if (mChecker->checkPlaced(art)) mActor->actOnPlaced(art);
    return kVisit;
}

ArtVisitor::VisitReply CheckAndActArtVisitor::visitForeign(AIArtHandle& art)
{
    if (VisitReply const reply = ArtVisitor::visitForeign(art); reply != kVisit) return reply;
    if (mChecker->checkForeign(art)) mActor->actOnForeign(art);
    return kVisit;
}

ArtVisitor::VisitReply CheckAndActArtVisitor::visitPluginArt(AIArtHandle& art)
{
    if (VisitReply const reply = ArtVisitor::visitPluginArt(art); reply != kVisit) return reply;
    if (mChecker->checkPluginArt(art)) mActor->actOnPluginArt(art);
    return kVisit;
}

ArtVisitor::VisitReply CheckAndActArtVisitor::visitUnknown(AIArtHandle& art, short artType)
{
    if (VisitReply const reply = ArtVisitor::visitUnknown(art, artType); reply != kVisit) return reply;
    if (mChecker->checkUnknown(art, artType)) mActor->actOnUnknown(art, artType);
    return kVisit;
}

ArtVisitor::VisitReply CheckAndActArtVisitor::visitText(AIArtHandle& art)
{
    if (VisitReply const reply = ArtVisitor::visitText(art); reply != kVisit) return reply;
    // Acting on the whole text answers kSkip, so walkText never opens the runs bracket and
    // checkTextAfter is not reached for it.
    if (mChecker->checkTextBefore(art)) {
        mActor->actOnText(art);
        return kSkip;
    }
    return kVisit;
}

ArtVisitor::VisitReply CheckAndActArtVisitor::beginVisitTextRuns(AIArtHandle& art)
{
    if (VisitReply const reply = ArtVisitor::beginVisitTextRuns(art); reply != kVisit) return reply;
    if (VisitReply const reply = mChecker->beginVisitTextRuns(art); reply != kVisit) return reply;
    mActor->beginVisitTextRuns(art);
    return kVisit;
}

void CheckAndActArtVisitor::endVisitTextRuns(AIArtHandle& art)
{
    // The checker and actor close first, then the base applies the queued text changes, so
    // checkTextAfter sees the text with the changes applied.
    mChecker->endVisitTextRuns(art);
    mActor->endVisitTextRuns(art);
    ArtVisitor::endVisitTextRuns(art);
    if (mChecker->checkTextAfter(art)) mActor->actOnText(art);
}

ArtVisitor::VisitReply CheckAndActArtVisitor::visitTextFrame(ATE::ITextFrame& frame)
{
    if (VisitReply const reply = ArtVisitor::visitTextFrame(frame); reply != kVisit) return reply;
    if (mChecker->checkTextFrame(frame)) mActor->actOnTextFrame(frame);
    return kVisit;
}

ArtVisitor::VisitReply CheckAndActArtVisitor::visitTextLine(ATE::ITextLine& line)
{
    if (VisitReply const reply = ArtVisitor::visitTextLine(line); reply != kVisit) return reply;
    if (mChecker->checkTextLine(line)) mActor->actOnTextLine(line);
    return kVisit;
}

ArtVisitor::VisitReply CheckAndActArtVisitor::visitTextGlyphRun(ATE::IGlyphRun& run)
{
    if (VisitReply const reply = ArtVisitor::visitTextGlyphRun(run); reply != kVisit) return reply;
    if (mChecker->checkTextGlyphRun(run)) mActor->actOnTextGlyphRun(run);
    return kVisit;
}

ArtVisitor::VisitReply CheckAndActArtVisitor::visitFillStyle(AIFillStyle& fill, bool& changed)
{
    // No filter is asked; the actor may update changed, which is passed through by reference.
    if (mChecker->checkFillStyle(fill)) mActor->actOnFillStyle(fill, changed);
    return kVisit;
}

ArtVisitor::VisitReply CheckAndActArtVisitor::visitStrokeStyle(AIStrokeStyle& stroke, bool& changed)
{
    if (mChecker->checkStrokeStyle(stroke)) mActor->actOnStrokeStyle(stroke, changed);
    return kVisit;
}

ArtVisitor::VisitReply CheckAndActArtVisitor::visitColor(AIColor& color, bool& changed)
{
    if (mChecker->checkColor(color)) mActor->actOnColor(color, changed);
    return kVisit;
}

} // namespace Nimbrel::AIPluginCore::Visitors
