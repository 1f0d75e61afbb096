// The visitors over processing-step layers: the steps that hold art, the colorants of step layers' art, and the
// filter that walks only layers with a step.
#include "AISorvanta/Visitors/ProcessingStepVisitors.h"

#include "AIPluginCore/SelectedArtVisitorFilter.h"
#include "AISorvanta/tests/StepLayersTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace Nimbrel::AISorvanta::Visitors {
namespace {

using ArtMetadata::ProcessingSteps::ProcessingStep;
using Steps = std::set<ProcessingStep>;
using Names = std::set<std::string>;
using namespace Testing::TestSteps;

// In this document c1, c2 and q are selected. The two cut layers share one group and type, so they
// count as one step. "mark" holds only foreign and plug-in art, and "plain" has no step.
char const* const kLayers = R"({"customColors": [{"name": "Gold", "flags": "spot", "lab": [70, 5, 60]},
                                                 {"name": "Silver", "flags": "spot", "gray": 0.4},
                                                 {"name": "Copper", "flags": "spot", "lab": [50, 40, 40]}],
  "layers": [
    {"name": "cut 1", "step": {"group": "LayerTestDie", "type": "Cut"}, "art": [
      {"type": "group", "id": "g", "children": [{"type": "path", "id": "c1", "selected": true, "stroke": {"spot": "Gold"}}]}]},
    {"name": "cut 2", "step": {"group": "LayerTestDie", "type": "Cut"}, "art": [
      {"type": "path", "id": "c2", "selected": true, "fill": {"cmyk": [0, 0, 0, 1]}}]},
    {"name": "plate", "step": {"group": "LayerTestPrint", "type": "Plate"}, "art": [
      {"type": "text", "id": "t", "lines": [[{"text": "x", "fill": {"cmyk": [0, 1, 0, 0]}, "fillOn": true}]]}]},
    {"name": "mark", "step": {"group": "LayerTestDie", "type": "Mark"}, "art": [
      {"type": "foreign", "id": "f", "content": {"spots": ["Silver"]}}, {"type": "plugin", "id": "e"}]},
    {"name": "undefined", "step": {"group": "LayerTestNowhere", "type": "None"}, "art": [
      {"type": "placed", "id": "p", "content": {"process": [0, 0, 1, 0]}}]},
    {"name": "plain", "art": [{"type": "path", "id": "q", "selected": true, "fill": {"cmyk": [1, 0, 0, 0]}, "stroke": {"spot": "Copper"}}]}]})";

class StepVisitorTest : public Testing::StepDocuments {
protected:
    // Each test loads the document again, so the selections it changes do not carry over.
    void SetUp() override { loadDocument(kLayers); }
};

TEST_F(StepVisitorTest, TheStepsOfLayersHoldingPathsImagesPlacedArtOrText)
{
    GetAssignedProccesingSteps all;
    document->acceptArtVisitor(document, all);
    // Foreign objects and plug-in art do not count; a layer without step is not walked.
    EXPECT_EQ(all.getProcessingSteps(), (Steps{kCut, kPlate, kUndefined}));

    // Selected art on two layers of one step: one step.
    GetAssignedProccesingSteps selected(std::make_unique<AIPluginCore::Visitors::SelectedArtVisitorFilter>());
    // With the selection filter only c1 and c2 count, and both lie on cut layers, which gives kCut
    // alone. q is selected too, but it lies on the layer without a step, which is not walked.
    document->acceptArtVisitor(document, selected);
    EXPECT_EQ(selected.getProcessingSteps(), (Steps{kCut}));

    // A second walk starts afresh.
    actions.selectArt(handle, {});
    // The same visitor, walked again after the selection is emptied, must report nothing rather
    // than keep kCut from before.
    document->acceptArtVisitor(document, selected);
    EXPECT_EQ(selected.getProcessingSteps(), Steps{});
}

TEST_F(StepVisitorTest, ColorantsOfTheLayersAModeLetIn)
{
    using Mode = AIPluginCore::Visitors::ProcessingStepsLayersVisitorFilter;
    GetProccesingStepsArtColorants withoutStep(Mode::kWithoutStep);
    document->acceptArtVisitor(document, withoutStep);
    // Only "plain" is let in: q's Cyan fill and Copper stroke.
    EXPECT_EQ(withoutStep.getColorants(), (Names{"Copper", "Cyan"}));

    AIPluginCore::Visitors::GetArtColorants stepLayers(std::make_unique<ProcessingStepArtVisitorFilter>());
    document->acceptArtVisitor(document, stepLayers);
    // Every layer with a step counts, including "undefined". That gives Gold from c1's stroke,
    // Black from c2, Magenta from the text, Silver from the foreign content and Yellow from the
    // placed process colour.
    EXPECT_EQ(stepLayers.getColorants(), (Names{"Black", "Gold", "Magenta", "Silver", "Yellow"}));
}

} // namespace
} // namespace Nimbrel::AISorvanta::Visitors
