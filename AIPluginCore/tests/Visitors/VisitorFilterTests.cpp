// Which layers and objects a visitor sees through its filters.
#include "AIPluginCore/ArtEnumerator.h"
#include "AIPluginCore/Layer.h"
#include "AIPluginCore/LayerByNameVisitorFilter.h"
#include "AIPluginCore/LayerVisitorFilter.h"
#include "AIPluginCore/ProcessingStepsLayersVisitorFilter.h"
#include "AIPluginCore/SelectedArtVisitorFilter.h"
#include "AIPluginCore/tests/Visitors/WalkTestSupport.h"
#include "ArtMetadata/InfoSet.h"

using namespace Nimbrel;
using namespace Nimbrel::Testing;
using namespace Nimbrel::AIPluginCore::Visitors;
using ArtMetadata::ProcessingSteps::Info;
using ArtMetadata::ProcessingSteps::InfoSet;
using ArtMetadata::ProcessingSteps::ProcessingStep;
using Lines = std::vector<std::string>;

namespace {

// Fixture that reduces a filtered walk to the layers and leaves it entered, in walk order.
class VisitorFilters : public WalkHost {
protected:
    // The layers whose art was walked and the leaves visited, in walk order.
    Lines seen(std::vector<std::unique_ptr<ArtVisitorFilter>> filters)
    {
        Lines trace;
        TraceVisitor visitor(*this, trace);
        // Filters are added at the back in vector order, so they are asked in the order given.
        for (auto& filter : filters) visitor.addFilterInBack(std::move(filter));
        ArtEnumerator().enumerate(noDocument, visitor);
        Lines result;
        for (std::string const& line : trace)
            if (line.rfind("beginVisitGroup <", 0) == 0 || line.rfind("beginVisitArt", 0) == 0 ||
                line.rfind("visitText ", 0) == 0)
                result.push_back(line.substr(line.find(' ') + 1));
        return result;
    }
    // Builds one filter of type Filter from the arguments and walks through it alone.
    template <typename Filter, typename... Arguments>
    Lines seenThrough(Arguments&&... arguments)
    {
        std::vector<std::unique_ptr<ArtVisitorFilter>> filters;
        filters.push_back(std::make_unique<Filter>(std::forward<Arguments>(arguments)...));
        return seen(std::move(filters));
    }
};

TEST_F(VisitorFilters, LayerFiltersPickOneLayerByHandleOrByExactName)
{
    // The three names differ only by case and by a trailing space.
    load(R"({"layers": [{"name": "Print", "art": [{"type": "path", "id": "a"}]},
                        {"name": "print", "art": [{"type": "path", "id": "b"}]},
                        {"name": "Print ", "art": [{"type": "path", "id": "c"}]}]})");
    // The name must match exactly: "Print" matches neither "print" nor "Print ".
    EXPECT_EQ(seenThrough<LayerByNameVisitorFilter>("Print"), (Lines{"<Print>", "a"}));
    EXPECT_EQ(seenThrough<LayerByNameVisitorFilter>("print"), (Lines{"<print>", "b"}));
    // This filter picks the third layer by its handle instead of by name.
    AIPluginCore::Layer const third(noDocument, layer("Print "));
    EXPECT_EQ(seenThrough<LayerVisitorFilter>(third), (Lines{"<Print >", "c"}));
}

TEST_F(VisitorFilters, FiltersAreAskedInOrderAndTheFirstRefusalSkips)
{
    load(R"({"layers": [{"name": "A", "art": [{"type": "path", "id": "a"}]},
                        {"name": "B", "art": [{"type": "path", "id": "b"}]}]})");
    // Asked in front of a filter that keeps only A, one keeping only B leaves nothing.
    Lines trace;
    TraceVisitor visitor(*this, trace);
    visitor.addFilterInBack(std::make_unique<LayerByNameVisitorFilter>("A"));
    // addFilterInFront puts the B filter ahead of the A filter, so it is asked first.
    visitor.addFilterInFront(std::make_unique<LayerByNameVisitorFilter>("B"));
    ArtEnumerator().enumerate(noDocument, visitor);
    // Both layers still begin and end, but neither art is entered: each layer is refused by one of
    // the two filters.
    EXPECT_EQ(trace, (Lines{"beginVisiting", "beginVisitLayer A", "endVisitLayer A", "beginVisitLayer B",
                            "endVisitLayer B", "endVisiting"}));
}

class ProcessingStepsFilter : public VisitorFilters {
protected:
    ProcessingStepsFilter()
    {
        // The two infos differ in their last argument, and only that separates ink from die under
        // kWithoutStepOrPrinting below.
        InfoSet& catalogue = InfoSet::getInstance();
        catalogue.addInfo(Info("WalkTestInk", "Cyan", Info::ArtPositioning::Anywhere, Info::ArtTypes::Any, true));
        catalogue.addInfo(Info("WalkTestDie", "Cut", Info::ArtPositioning::Anywhere, Info::ArtTypes::Any, false));
        // The layers are: two with registered steps, one whose group was never registered, one
        // with an empty group, and one with no step.
        load(R"({"layers": [
          {"name": "ink", "step": {"group": "WalkTestInk", "type": "Cyan"}, "art": []},
          {"name": "die", "step": {"group": "WalkTestDie", "type": "Cut"}, "art": []},
          {"name": "undefined", "step": {"group": "WalkTestNowhere", "type": "None"}, "art": []},
          {"name": "type only", "step": {"group": "", "type": "Cyan"}, "art": []},
          {"name": "plain", "art": []}]})");
    }
    // Resets the singleton so these registrations do not reach later tests.
    ~ProcessingStepsFilter() override { InfoSet::resetInstance(); }
};

TEST_F(ProcessingStepsFilter, KeepsTheLayersOfAStepOrWithoutAStepOrPrinting)
{
    using Filter = ProcessingStepsLayersVisitorFilter;
    EXPECT_EQ(seenThrough<Filter>(ProcessingStep("WalkTestInk", "Cyan", "")), (Lines{"<ink>"}));
    EXPECT_EQ(seenThrough<Filter>(ProcessingStep("WalkTestDie", "Cut", "")), (Lines{"<die>"}));
    // A step whose group is not registered matches nothing, not even its own layer.
    EXPECT_EQ(seenThrough<Filter>(ProcessingStep("WalkTestNowhere", "None", "")), (Lines{}));
    // The layer with only a type and an empty group counts as having no step.
    EXPECT_EQ(seenThrough<Filter>(Filter::kWithoutStep), (Lines{"<type only>", "<plain>"}));
    EXPECT_EQ(seenThrough<Filter>(Filter::kWithoutStepOrPrinting), (Lines{"<ink>", "<type only>", "<plain>"}));
}

TEST_F(VisitorFilters, SelectedArtIsSeenOnVisibleLayersWithGroupsEnteredByTheirMode)
{
    load(R"({"layers": [
      {"name": "shown", "art": [
        {"type": "group", "id": "all", "children": [{"type": "path", "id": "a1", "selected": true},
                                                   {"type": "path", "id": "a2", "selected": true}]},
        {"type": "group", "id": "part", "children": [{"type": "path", "id": "p1", "selected": true},
                                                    {"type": "path", "id": "p2"}]},
        {"type": "group", "id": "none", "children": [{"type": "path", "id": "n1"}]},
        {"type": "text", "id": "t", "selected": true, "lines": [[{"text": "x"}]]}]},
      {"name": "whole", "art": [
        {"type": "group", "id": "both", "children": [{"type": "path", "id": "w1", "selected": true},
                                                    {"type": "path", "id": "w2", "selected": true}]},
        {"type": "path", "id": "q", "selected": true}]},
      {"name": "hidden", "visible": false, "art": [{"type": "path", "id": "h", "selected": true}]}]})");
    using Filter = SelectedArtVisitorFilter;
    // By default the hidden layer is skipped, and only selected leaves appear in the list.
    EXPECT_EQ(seenThrough<Filter>(), (Lines{"<shown>", "a1", "a2", "p1", "t", "<whole>", "w1", "w2", "q"}));
    // Fully selected: a layer with anything unselected is not entered either (its group is not fully selected).
    EXPECT_EQ(seenThrough<Filter>(Filter::kFullySelected, Filter::kEnterAll), (Lines{"<shown>", "<whole>", "w1", "w2", "q"}));
    EXPECT_EQ(seenThrough<Filter>(Filter::kPartlySelected, Filter::kEnterAll),
              (Lines{"<shown>", "a1", "a2", "p1", "t", "<whole>", "w1", "w2", "q"}));
    // A group with nothing selected is entered in the default mode only.
    for (auto const mode : {Filter::kEnterAll, Filter::kPartlySelected}) {
        Lines trace;
        TraceVisitor visitor(*this, trace);
        visitor.addFilterInBack(std::make_unique<Filter>(mode, Filter::kEnterAll));
        AIPluginCore::Visitors::ArtEnumerator().enumerate(noDocument, visitor);
        // With kEnterAll as the first mode, n1 in the unselected group is visited once. With
        // kPartlySelected it is never visited.
        EXPECT_EQ(std::count(trace.begin(), trace.end(), "visitPath n1"), mode == Filter::kEnterAll ? 1 : 0) << mode;
    }
}

} // namespace
