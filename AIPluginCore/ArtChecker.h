// The question half of a check-and-act walk (CheckAndActArtVisitor): answers, node by node, whether a node
// matters, and may steer the walk at layers, groups, compound paths and text runs through its begin
// operations. The base answers its flag for every leaf and text part, false for layers, groups, text objects
// and paint, and kVisit from every begin operation.
// A checker that keeps state per layer, group or text resets it in its own begin operations; note that a
// layer accepted by checkLayerBefore gets no beginVisitLayer but does get endVisitLayer.
// Owned by the visitor it was handed to; the walk's host thread only.
#pragma once

#include "AIPluginCore/ArtVisitor.h"

namespace Nimbrel::AIPluginCore::Visitors::Checkers {

class ArtChecker {
public:
    explicit ArtChecker(bool flag) : flag(flag) {}
    virtual ~ArtChecker() = default;
    ArtChecker(ArtChecker const&) = delete;
    ArtChecker& operator=(ArtChecker const&) = delete;

    virtual void beginVisiting(DocumentPtr& document);
    virtual void endVisiting(DocumentPtr& document);
    virtual ArtVisitor::VisitReply beginVisitLayer(Layer& layer);
    virtual void endVisitLayer(Layer& layer);
    virtual ArtVisitor::VisitReply beginVisitGroup(AIArtHandle& group);
    virtual void endVisitGroup(AIArtHandle& group);
    virtual ArtVisitor::VisitReply beginVisitCompoundPath(AIArtHandle& art);
    virtual void endVisitCompoundPath(AIArtHandle& art);
    // Never asked by the check-and-act walk.
    virtual bool checkDocumentBefore(DocumentPtr& document);
    virtual bool checkDocumentAfter(DocumentPtr& document);
    // True: the layer is acted on as a whole and its art is not walked.
    virtual bool checkLayerBefore(Layer& layer);
    virtual bool checkLayerAfter(Layer& layer);
    // True: the group is acted on and still walked.
    virtual bool checkGroupBefore(AIArtHandle& group);
    virtual bool checkGroupAfter(AIArtHandle& group);
    virtual bool checkPath(AIArtHandle& art);
    virtual bool checkRaster(AIArtHandle& art);
    virtual bool checkPlaced(AIArtHandle& art);
    virtual bool checkForeign(AIArtHandle& art);
    virtual bool checkPluginArt(AIArtHandle& art);
    virtual bool checkUnknown(AIArtHandle& art, short artType);
    // True before: the text object is acted on and its runs are not walked. True after: it is acted on after
    // its queued text changes were applied.
    virtual bool checkTextBefore(AIArtHandle& art);
    virtual bool checkTextAfter(AIArtHandle& art);
    virtual ArtVisitor::VisitReply beginVisitTextRuns(AIArtHandle& art);
    virtual void endVisitTextRuns(AIArtHandle& art);
    virtual bool checkTextFrame(ATE::ITextFrame& frame);
    virtual bool checkTextLine(ATE::ITextLine& line);
    virtual bool checkTextGlyphRun(ATE::IGlyphRun& run);
    virtual bool checkFillStyle(AIFillStyle const& fill);
    virtual bool checkStrokeStyle(AIStrokeStyle const& stroke);
    virtual bool checkColor(AIColor const& color);

protected:
    bool flag;
};

} // namespace Nimbrel::AIPluginCore::Visitors::Checkers
