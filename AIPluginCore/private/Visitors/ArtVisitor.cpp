/*
 * Is the base visitor whose structural calls ask the filters in order. The first refusal answers
 * kSkip; otherwise the answer is kVisit, and kStop is never answered here. Paint style and color
 * visits ignore the filters and answer kVisit. Text changes pushed while a text's runs are walked
 * are queued and applied together when that text's runs end. The visitor owns its filters.
 */
#include "AIPluginCore/ArtVisitor.h"

#include "AIPluginCore/ArtVisitorFilter.h"

#include <utility>

namespace Nimbrel::AIPluginCore::Visitors {

ArtVisitor::ArtVisitor() = default;

// A null filter is kept in the list, but askFilters passes over it.
ArtVisitor::ArtVisitor(std::unique_ptr<ArtVisitorFilter> filter) { mFilters.push_back(std::move(filter)); }

ArtVisitor::ArtVisitor(std::vector<std::unique_ptr<ArtVisitorFilter>> filters) : mFilters(std::move(filters)) {}

ArtVisitor::~ArtVisitor() = default;

void ArtVisitor::addFilterInFront(std::unique_ptr<ArtVisitorFilter> filter)
{
    // Front filters are asked first, and since askFilters stops at the first refusal, later
    // filters are not asked about items it refuses.
    mFilters.insert(mFilters.begin(), std::move(filter));
}

void ArtVisitor::addFilterInBack(std::unique_ptr<ArtVisitorFilter> filter) { mFilters.push_back(std::move(filter)); }

// The change is only queued; it is applied at endVisitTextRuns, after the text's lines and runs
// have been walked.
void ArtVisitor::pushTextChange(ATE::ITextRange const& range, ATE::ICharFeatures const& features)
{
    mTextChanges.push_back(TextChanges{range, features});
}

template <typename Ask>
ArtVisitor::VisitReply ArtVisitor::askFilters(Ask const& ask) const
{
    // With no filters every item is visited; if A accepts and B refuses, the answer is kSkip and C
    // is never asked.
    for (auto const& filter : mFilters)
        if (filter != nullptr && !ask(*filter)) return kSkip;
    return kVisit;
}

void ArtVisitor::beginVisiting(DocumentPtr&) {}

void ArtVisitor::endVisiting(DocumentPtr&) {}

ArtVisitor::VisitReply ArtVisitor::beginVisitLayer(Layer& layer)
{
    return askFilters([&](ArtVisitorFilter const& filter) { return filter.shouldVisitLayer(layer); });
}

void ArtVisitor::endVisitLayer(Layer&) {}

ArtVisitor::VisitReply ArtVisitor::beginVisitGroup(AIArtHandle& group)
{
    return askFilters([&](ArtVisitorFilter const& filter) { return filter.shouldVisitGroup(group); });
}

void ArtVisitor::endVisitGroup(AIArtHandle&) {}

ArtVisitor::VisitReply ArtVisitor::beginVisitCompoundPath(AIArtHandle& art)
{
    return askFilters([&](ArtVisitorFilter const& filter) { return filter.shouldVisitCompoundPath(art); });
}

void ArtVisitor::endVisitCompoundPath(AIArtHandle&) {}

void ArtVisitor::beginVisitArt(AIArtHandle&) {}

void ArtVisitor::endVisitArt(AIArtHandle&) {}

ArtVisitor::VisitReply ArtVisitor::visitPath(AIArtHandle& art)
{
    return askFilters([&](ArtVisitorFilter const& filter) { return filter.shouldVisitPath(art); });
}

ArtVisitor::VisitReply ArtVisitor::visitRaster(AIArtHandle& art)
{
    return askFilters([&](ArtVisitorFilter const& filter) { return filter.shouldVisitRaster(art); });
}

ArtVisitor::VisitReply ArtVisitor::visitPlaced(AIArtHandle& art)
{
    return askFilters([&](ArtVisitorFilter const& filter) { return filter.shouldVisitPlaced(art); });
}

ArtVisitor::VisitReply ArtVisitor::visitForeign(AIArtHandle& art)
{
    return askFilters([&](ArtVisitorFilter const& filter) { return filter.shouldVisitForeign(art); });
}

ArtVisitor::VisitReply ArtVisitor::visitPluginArt(AIArtHandle& art)
{
    return askFilters([&](ArtVisitorFilter const& filter) { return filter.shouldVisitPluginArt(art); });
}

ArtVisitor::VisitReply ArtVisitor::visitUnknown(AIArtHandle& art, short artType)
{
    return askFilters([&](ArtVisitorFilter const& filter) { return filter.shouldVisitUnknown(art, artType); });
}

ArtVisitor::VisitReply ArtVisitor::visitText(AIArtHandle& art)
{
    return askFilters([&](ArtVisitorFilter const& filter) { return filter.shouldVisitText(art); });
}

ArtVisitor::VisitReply ArtVisitor::beginVisitTextRuns(AIArtHandle& art)
{
    VisitReply const reply =
        askFilters([&](ArtVisitorFilter const& filter) { return filter.shouldVisitTextRuns(art); });
    // The queue is cleared only when the runs will be walked, so changes left from before cannot
    // reach this text.
    if (reply == kVisit) mTextChanges.clear();
    return reply;
}

void ArtVisitor::endVisitTextRuns(AIArtHandle&)
{
    // Taken out first: once applied, a change must never reach another text (its range may be gone).
    std::vector<TextChanges> changes;
    changes.swap(mTextChanges);
    // Changes are applied in the order they were pushed.
    for (TextChanges& change : changes) change.range.SetLocalCharFeatures(change.features);
}

ArtVisitor::VisitReply ArtVisitor::visitTextFrame(ATE::ITextFrame& frame)
{
    return askFilters([&](ArtVisitorFilter const& filter) { return filter.shouldVisitTextFrame(frame); });
}

ArtVisitor::VisitReply ArtVisitor::visitTextLine(ATE::ITextLine& line)
{
    return askFilters([&](ArtVisitorFilter const& filter) { return filter.shouldVisitTextLine(line); });
}

ArtVisitor::VisitReply ArtVisitor::visitTextGlyphRun(ATE::IGlyphRun& run)
{
    return askFilters([&](ArtVisitorFilter const& filter) { return filter.shouldVisitTextGlyphRun(run); });
}

// Paint visits are not filtered; subclasses decide what to do with them.
ArtVisitor::VisitReply ArtVisitor::visitFillStyle(AIFillStyle&, bool&) { return kVisit; }

ArtVisitor::VisitReply ArtVisitor::visitStrokeStyle(AIStrokeStyle&, bool&) { return kVisit; }

ArtVisitor::VisitReply ArtVisitor::visitColor(AIColor&, bool&) { return kVisit; }

} // namespace Nimbrel::AIPluginCore::Visitors
