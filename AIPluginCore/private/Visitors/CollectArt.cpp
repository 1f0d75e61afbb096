/*
 * Collects art handles during a walk, passing a group or compound path up either as one handle or
 * as its collected parts. mStack holds a root entry set up by beginVisiting, plus one CompoundData
 * for each open container that has an entry. Leaves go into the top entry, and endContainer folds
 * a finished entry into the one below it. Each entry's allIncluded flag and its mode decide what
 * reaches the parent. getCollectedArt reads the root entry, so it needs beginVisiting to have run
 * first.
 */
#include "AIPluginCore/CollectArt.h"

#include "AIPluginCore/private/Visitors/WalkSupport.h"

namespace Nimbrel::AIPluginCore::Visitors {

CollectArt::CollectArt() = default;

CollectArt::CollectArt(std::unique_ptr<ArtVisitorFilter> filter) : ArtVisitor(std::move(filter)) {}

std::vector<AIArtHandle> CollectArt::getCollectedArt() const { return mStack.front().collected; }

void CollectArt::beginVisiting(DocumentPtr& document)
{
    ArtVisitor::beginVisiting(document);
    mStack.assign(1, CompoundData());
    mAtLayerTop = true;
}

ArtVisitor::VisitReply CollectArt::beginVisitLayer(Layer& layer)
{
    mAtLayerTop = true;
    return ArtVisitor::beginVisitLayer(layer);
}

ArtVisitor::VisitReply CollectArt::beginVisitGroup(AIArtHandle& group)
{
    // A layer's own group collects into the entry below it.
    if (!mAtLayerTop && mGroupMode != kTransparent) mStack.emplace_back(group, mGroupMode);
    // Only the first group after a walk or a layer starts is the layer's own group; every later
    // group pushes an entry.
    mAtLayerTop = false;
    return ArtVisitor::beginVisitGroup(group);
}

void CollectArt::endVisitGroup(AIArtHandle& group)
{
    endContainer(group);
    ArtVisitor::endVisitGroup(group);
}

ArtVisitor::VisitReply CollectArt::beginVisitCompoundPath(AIArtHandle& art)
{
    if (mCompoundPathMode != kTransparent) mStack.emplace_back(art, mCompoundPathMode);
    return ArtVisitor::beginVisitCompoundPath(art);
}

void CollectArt::endVisitCompoundPath(AIArtHandle& art)
{
    endContainer(art);
    ArtVisitor::endVisitCompoundPath(art);
}

// Folds the container's entry, when it has one, into the entry below it.
void CollectArt::endContainer(AIArtHandle art)
{
    // Transparent containers and a layer's own group push no entry, so the top entry is not theirs
    // and nothing is folded; the root entry is never popped.
    if (mStack.size() < 2 || mStack.back().art != art) return;
    CompoundData entry = std::move(mStack.back());
    mStack.pop_back();
    CompoundData& parent = mStack.back();
    // An empty container adds nothing to the parent but marks the parent incomplete.
    if (entry.collected.empty()) {
        parent.allIncluded = false;
    } else if (entry.mode == kWholeWhenComplete && !entry.allIncluded) {
        // For example, under kWholeWhenComplete a group of three paths with one refused passes up
        // its two paths, not the group itself.
        parent.collected.insert(parent.collected.end(), entry.collected.begin(), entry.collected.end());
        parent.allIncluded = false;
    } else {
        // Under kWholeWhenAnyPart this happens even when some parts were refused, and the parent
        // still learns that they were.
        parent.collected.push_back(entry.art);
        if (!entry.allIncluded) parent.allIncluded = false;
    }
}

ArtVisitor::VisitReply CollectArt::collect(AIArtHandle art, VisitReply reply)
{
    CompoundData& top = mStack.back();
    // A refused leaf marks the top entry incomplete, and its reply passes through unchanged.
    if (reply != kVisit) {
        top.allIncluded = false;
        return reply;
    }
    top.collected.push_back(art);
    return kSkip;
}

ArtVisitor::VisitReply CollectArt::visitPath(AIArtHandle& art)
{
    // A clipping group is kept whole as soon as any of it is collected.
    if (Walk::hasUserAttribute(art, kAIArtIsClipMask) && mStack.back().mode == kWholeWhenComplete)
        mStack.back().mode = kWholeWhenAnyPart;
    return collect(art, ArtVisitor::visitPath(art));
}

ArtVisitor::VisitReply CollectArt::visitRaster(AIArtHandle& art) { return collect(art, ArtVisitor::visitRaster(art)); }

ArtVisitor::VisitReply CollectArt::visitPlaced(AIArtHandle& art) { return collect(art, ArtVisitor::visitPlaced(art)); }

ArtVisitor::VisitReply CollectArt::visitForeign(AIArtHandle& art)
{
    return collect(art, ArtVisitor::visitForeign(art));
}

ArtVisitor::VisitReply CollectArt::visitPluginArt(AIArtHandle& art)
{
    return collect(art, ArtVisitor::visitPluginArt(art));
}

ArtVisitor::VisitReply CollectArt::visitUnknown(AIArtHandle& art, short artType)
{
    return collect(art, ArtVisitor::visitUnknown(art, artType));
}

ArtVisitor::VisitReply CollectArt::visitText(AIArtHandle& art) { return collect(art, ArtVisitor::visitText(art)); }

} // namespace Nimbrel::AIPluginCore::Visitors
