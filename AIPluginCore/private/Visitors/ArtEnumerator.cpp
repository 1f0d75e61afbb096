/*
 * Walks a document's layers, or a single art object, depth first, calling the visitor's hooks for
 * each layer, group, compound path, leaf object and text part. The reply to each hook decides what
 * follows: kVisit goes into the item, kSkip passes over its contents, and kStop ends the whole
 * walk. Group paint styles and glyph run paint styles are handed to PaintStyleEnumerator. Paths,
 * rasters and compound paths get a paint pass wrapped in beginVisitArt and endVisitArt. Host
 * errors go through Walk::check, and a missing suite is reported as kSuiteNotFoundErr.
 */
#include "AIPluginCore/ArtEnumerator.h"

#include "AIPluginCore/Art.h"
#include "AIPluginCore/Layer.h"
#include "AIPluginCore/PaintStyleEnumerator.h"
#include "AIPluginCore/private/Visitors/WalkSupport.h"
#include "HostSDK/AILayerSuite.h"
#include "HostSDK/AITextFrameSuite.h"

namespace Nimbrel::AIPluginCore::Visitors {
namespace {

using Reply = ArtVisitor::VisitReply;

// Reports a null suite pointer through Walk::check before it is dereferenced.
template <typename Suite>
Suite const& suite(Suite const* pointer)
{
    if (pointer == nullptr) Walk::check(kSuiteNotFoundErr);
    return *pointer;
}

// Declared ahead because walkChildren and walkArt call each other for nested containers.
Reply walkArt(AIArtHandle& art, bool paint, ArtVisitor& visitor);

// The children of a container in sibling order; the next sibling is fetched before a child is walked, so the
// child may be deleted by its visit. Answers kStop when a child stopped the walk.
Reply walkChildren(AIArtHandle container, bool paint, ArtVisitor& visitor)
{
    AIArtHandle child = nullptr;
    Walk::check(suite(sAIArt).GetArtFirstChild(container, &child));
    while (child != nullptr) {
        AIArtHandle next = nullptr;
        // sAIArt is used directly because suite() already checked it for GetArtFirstChild above.
        Walk::check(sAIArt->GetArtSibling(child, &next));
        if (walkArt(child, paint, visitor) == ArtVisitor::kStop) return ArtVisitor::kStop;
        child = next;
    }
    return ArtVisitor::kVisit;
}

Reply walkGroup(AIArtHandle& group, bool paint, ArtVisitor& visitor)
{
    Reply const reply = visitor.beginVisitGroup(group);
    if (reply == ArtVisitor::kStop) return ArtVisitor::kStop;
    // A skipped group still gets its end call, and kSkip lets the caller go on with its siblings.
    if (reply == ArtVisitor::kSkip) {
        visitor.endVisitGroup(group);
        return ArtVisitor::kSkip;
    }
    // The group's own paint styles are visited before its children, even inside a compound path
    // where paint is false.
    PaintStyleEnumerator().enumerate(group, visitor);
    // On kStop, endVisitGroup is not called, so open brackets stay unclosed as the stop unwinds.
    if (walkChildren(group, paint, visitor) == ArtVisitor::kStop) return ArtVisitor::kStop;
    visitor.endVisitGroup(group);
    return ArtVisitor::kVisit;
}

// beginVisitArt, the paint pass, endVisitArt. An object that its own visit deleted (the host no longer knows
// the handle) has no paint left to visit.
void paintSequence(AIArtHandle& art, ArtVisitor& visitor)
{
    ASInt16 type = 0;
    ASErr const error = suite(sAIArt).GetArtType(art, &type);
    if (error == kBadParameterErr) return;
    Walk::check(error);
    visitor.beginVisitArt(art);
    Walk::paintPass(art, type, visitor);
    visitor.endVisitArt(art);
}

// Keeps a stop but turns kSkip into kVisit, so skipping one item never ends the walk of its
// siblings.
Reply stopOrVisit(Reply reply) { return reply == ArtVisitor::kStop ? ArtVisitor::kStop : ArtVisitor::kVisit; }

Reply walkCompoundPath(AIArtHandle& art, ArtVisitor& visitor)
{
    Reply const reply = visitor.beginVisitCompoundPath(art);
    // A skipped compound path is closed and gets no paint pass.
    if (reply == ArtVisitor::kSkip) {
        visitor.endVisitCompoundPath(art);
        return ArtVisitor::kVisit;
    }
    if (reply == ArtVisitor::kStop) return ArtVisitor::kStop;
    // Its paths get no paint pass of their own: the compound path's pass covers them.
    if (walkChildren(art, false, visitor) == ArtVisitor::kStop) return ArtVisitor::kStop;
    visitor.endVisitCompoundPath(art);
    // The paint pass runs after endVisitCompoundPath, outside the compound path's own begin/end
    // bracket.
    paintSequence(art, visitor);
    return ArtVisitor::kVisit;
}

Reply walkText(AIArtHandle& art, ArtVisitor& visitor)
{
    Reply reply = visitor.visitText(art);
    // A text refused by visitText is passed over without either text-run bracket call, since
    // beginVisitTextRuns was never made.
    if (reply != ArtVisitor::kVisit) return stopOrVisit(reply);
    reply = visitor.beginVisitTextRuns(art);
    // endVisitTextRuns is still called on a skip, keeping the begin/end pair matched.
    if (reply == ArtVisitor::kSkip) {
        visitor.endVisitTextRuns(art);
        return ArtVisitor::kVisit;
    }
    if (reply == ArtVisitor::kStop) return ArtVisitor::kStop;

    ATETextFrameRef frameRef = nullptr;
    if (ASErr const error = suite(sAITextFrame).GetATETextFrame(art, &frameRef); error != kNoErr) {
        // One text the host cannot give must not hide the objects after it.
        NIMBREL_LOG_WARN(Walk::logger(), "the host refused the text of a text object (error "
                                         << error << "); going on with the next object");
        visitor.endVisitTextRuns(art);
        return ArtVisitor::kVisit;
    }
    ATE::ITextFrame frame(frameRef);
    reply = visitor.visitTextFrame(frame);
    // A skipped frame closes the runs bracket and moves on to the next object.
    if (reply != ArtVisitor::kVisit) {
        visitor.endVisitTextRuns(art);
        return stopOrVisit(reply);
    }
    // Lines come in frame order, and each line's glyph runs come from its visual glyph run
    // iterator.
    for (ATE::ITextLinesIterator lines = frame.GetTextLinesIterator(); lines.IsNotDone(); lines.Next()) {
        ATE::ITextLine line = lines.Item();
        reply = visitor.visitTextLine(line);
        // Each stop closes the runs bracket first, so text changes queued for this text are still
        // applied.
        if (reply == ArtVisitor::kStop) {
            visitor.endVisitTextRuns(art);
            return ArtVisitor::kStop;
        }
        // A skipped line or run passes over only itself; the loop goes on with the next one.
        if (reply == ArtVisitor::kSkip) continue;
        for (ATE::IGlyphRunsIterator runs = line.GetVisualGlyphRunsIterator(); runs.IsNotDone(); runs.Next()) {
            ATE::IGlyphRun run = runs.Item();
            reply = visitor.visitTextGlyphRun(run);
            if (reply == ArtVisitor::kStop) {
                visitor.endVisitTextRuns(art);
                return ArtVisitor::kStop;
            }
            if (reply == ArtVisitor::kSkip) continue;
            // Only glyph runs the visitor accepted have their paint styles enumerated.
            PaintStyleEnumerator().enumerate(run, visitor);
        }
    }
    visitor.endVisitTextRuns(art);
    return ArtVisitor::kVisit;
}

Reply walkArt(AIArtHandle& art, bool paint, ArtVisitor& visitor)
{
    short const type = Walk::artType(art);
    switch (type) {
    case kAIGroupArt:
        return stopOrVisit(walkGroup(art, paint, visitor));
    case kAIPathArt: {
        Reply const reply = visitor.visitPath(art);
        // A path gets its own paint pass only outside a compound path, where paint is true;
        // rasters always get one.
        if (reply == ArtVisitor::kVisit && paint) paintSequence(art, visitor);
        return stopOrVisit(reply);
    }
    case kAICompoundPathArt:
        return walkCompoundPath(art, visitor);
    case kAIPlacedArt:
        // Placed, plugin, foreign and unknown art get no paint pass here; text paint is reached
        // through its glyph runs.
        return stopOrVisit(visitor.visitPlaced(art));
    case kAIRasterArt: {
        Reply const reply = visitor.visitRaster(art);
        if (reply == ArtVisitor::kVisit) paintSequence(art, visitor);
        return stopOrVisit(reply);
    }
    case kAIPluginArt:
        return stopOrVisit(visitor.visitPluginArt(art));
    case kAITextFrameArt:
        return walkText(art, visitor);
    case kAIForeignArt:
        return stopOrVisit(visitor.visitForeign(art));
    default:
        // The unknown type is logged and then offered to visitUnknown with its code.
        Walk::warnUnknownArtType(type);
        return stopOrVisit(visitor.visitUnknown(art, type));
    }
}

} // namespace

void ArtEnumerator::enumerate(DocumentPtr& document, ArtVisitor& visitor)
{
    visitor.beginVisiting(document);
    ASInt32 count = 0;
    Walk::check(suite(sAILayer).CountLayers(&count));
    for (ASInt32 index = 0; index < count; ++index) {
        AILayerHandle handle = nullptr;
        Walk::check(sAILayer->GetNthLayer(index, &handle));
        Layer layer(document, handle);
        Reply const reply = visitor.beginVisitLayer(layer);
        // A stop at the start of a layer ends the loop without endVisitLayer, but endVisiting
        // still runs.
        if (reply == ArtVisitor::kStop) break;
        // A skipped layer's art is not walked, but endVisitLayer is still called for it.
        if (reply == ArtVisitor::kVisit) {
            AIArtHandle group = nullptr;
            // The layer's first art is walked as a group, with paint on, so it also passes through
            // beginVisitGroup.
            Walk::check(suite(sAIArt).GetFirstArtOfLayer(handle, &group));
            // A stop inside the layer skips that layer's endVisitLayer.
            if (walkGroup(group, true, visitor) == ArtVisitor::kStop) break;
        }
        visitor.endVisitLayer(layer);
    }
    visitor.endVisiting(document);
}

// Walks one object with the same rules; a null art only brackets the walk with beginVisiting and
// endVisiting.
void ArtEnumerator::enumerate(std::shared_ptr<Art>& art, DocumentPtr& document, ArtVisitor& visitor)
{
    visitor.beginVisiting(document);
    if (art != nullptr) {
        AIArtHandle handle = art->getAIArtHandle();
        // The reply is ignored: with a single object there is nothing left for a stop or skip to
        // affect.
        walkArt(handle, true, visitor);
    }
    visitor.endVisiting(document);
}

} // namespace Nimbrel::AIPluginCore::Visitors
