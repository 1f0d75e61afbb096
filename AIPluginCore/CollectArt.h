// A visitor that collects the art objects its filters let through, for copying or moving them. Groups and
// compound paths are collected by their mode:
// - kTransparent: no entry of their own; their collected parts go to the enclosing container;
// - kWholeWhenComplete: the container alone when every part in it passed, else its passing parts one by one
//   (and every enclosing container is then incomplete);
// - kWholeWhenAnyPart: the container alone as soon as any part passed. A group holding a clipping path
//   collected in kWholeWhenComplete mode switches to this mode, so a clipping group is kept whole.
// A layer's own group, and the group a single-object walk starts at, are never collected themselves: their
// content goes to the result. Text objects are collected whole; their runs are not walked.
// Reading the clipping mark throws Exceptions::Exception when the host fails.
#pragma once

#include "AIPluginCore/ArtVisitor.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Nimbrel::AIPluginCore::Visitors {

class CollectArt : public ArtVisitor {
public:
    enum CompoundMode : std::int32_t {
        kTransparent = 0,
        kWholeWhenComplete = 1,
        kWholeWhenAnyPart = 2,
    };

    // What is collected inside one open container.
    struct CompoundData {
        CompoundData() = default;
        CompoundData(AIArtHandle art, CompoundMode mode) : art(art), mode(mode) {}

        AIArtHandle art = nullptr;
        CompoundMode mode = kTransparent;
        std::vector<AIArtHandle> collected;
        bool allIncluded = true;
    };

    // Both modes kTransparent.
    CollectArt();
    explicit CollectArt(std::unique_ptr<ArtVisitorFilter> filter);

    void setGroupMode(CompoundMode mode) { mGroupMode = mode; }
    void setCompoundPathMode(CompoundMode mode) { mCompoundPathMode = mode; }
    // A copy of what the last walk collected, in collection order.
    std::vector<AIArtHandle> getCollectedArt() const;

    void beginVisiting(DocumentPtr& document) override;
    VisitReply beginVisitLayer(Layer& layer) override;
    VisitReply beginVisitGroup(AIArtHandle& group) override;
    void endVisitGroup(AIArtHandle& group) override;
    VisitReply beginVisitCompoundPath(AIArtHandle& art) override;
    void endVisitCompoundPath(AIArtHandle& art) override;
    VisitReply visitPath(AIArtHandle& art) override;
    VisitReply visitRaster(AIArtHandle& art) override;
    VisitReply visitPlaced(AIArtHandle& art) override;
    VisitReply visitForeign(AIArtHandle& art) override;
    VisitReply visitPluginArt(AIArtHandle& art) override;
    VisitReply visitUnknown(AIArtHandle& art, short artType) override;
    VisitReply visitText(AIArtHandle& art) override;

private:
    VisitReply collect(AIArtHandle art, VisitReply reply);
    void endContainer(AIArtHandle art);

    CompoundMode mGroupMode = kTransparent;
    CompoundMode mCompoundPathMode = kTransparent;
    std::vector<CompoundData> mStack{CompoundData()};
    bool mAtLayerTop = true;
};

} // namespace Nimbrel::AIPluginCore::Visitors
