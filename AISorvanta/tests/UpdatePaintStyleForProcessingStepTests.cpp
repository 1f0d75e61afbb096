// Fitting the paint of art put into a step layer to the layer's step.
#include "AISorvanta/UpdatePaintStyleForProcessingStep.h"

#include "AIPluginCore/Exceptions.h"
#include "AIPluginCore/PaintStyle.h"
#include "AISorvanta/Logging.h"
#include "AISorvanta/tests/StepLayersTestSupport.h"
#include "SystemCore/tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Nimbrel::AISorvanta {
namespace {

using AIPluginCore::Color;
using ArtMetadata::ProcessingSteps::ProcessingStep;
using nlohmann::json;
using namespace Testing::TestSteps;

// A layer "L" with the step (none when the group is empty) holding one half-transparent, knocking-out path filled
// with the spot colour Gold at 0 %.
std::string documentWith(ProcessingStep const& step)
{
    json form = json::parse(R"({"customColors": [{"name": "Gold", "flags": "spot", "lab": [70, 5, 60]},
                                                 {"name": "Silver", "flags": "spot", "gray": 0.4}],
      "layers": [{"name": "L", "art": [{"type": "path", "id": "probe", "fill": {"spot": "Gold", "tint": 0},
        "fillOverprint": false, "blend": {"opacity": 0.5}}]}]})");
    if (!step.getGroup().empty()) form["layers"][0]["step"] = {{"group", step.getGroup()}, {"type", step.getType()}};
    return form.dump();
}

class UpdatePaintStyleTest : public Testing::StepDocuments {
protected:
    // The probe after fitting it to layer "L" with the colour.
    json fitted(Color const& color)
    {
        ProcessingStepsLayer layer(document, actions.findLayer(handle, "L"));
        UpdatePaintStyleForProcessingStep update(layer, color, document);
        EXPECT_TRUE(update.perform(art("probe"), SystemCore::TaskFace()));
        return dump()["layers"][0]["art"][0];
    }
};

TEST_F(UpdatePaintStyleTest, TheStepDefinitionChoosesTheFixesAndTheyRunInOrder)
{
    json const thin = 0.1 * AIPluginCore::kMillimetresToPoints;
    json const raised = {{"spot", "Gold"}, {"tint", 0.05}};
    json const raisedSilver = {{"spot", "Silver"}, {"tint", 0.05}};
    json const original = json::parse(documentWith({}))["layers"][0]["art"][0];
    struct Row {
        char const* what;
        ProcessingStep step;
        json probe;
    };
    std::vector<Row> const rows = {
        // Overprint and opacity; an ink at 0 % is no colorant in use, so there is nothing to repaint (and no
        // tint fix for any art).
        {"anywhere, any art", kMark,
         {{"type", "path"}, {"id", "probe"}, {"fill", {{"spot", "Gold"}, {"tint", 0}}}, {"fillOverprint", true},
          {"blend", {{"opacity", 1.0}}}}},
        // The fill becomes an overprinting stroke of 0.1 mm, raised to 5 %, and only then repainted.
        {"anywhere, strokes", kCut,
         {{"type", "path"}, {"id", "probe"}, {"stroke", raisedSilver}, {"strokeOverprint", true},
          {"fillOverprint", false}, {"width", thin}, {"blend", {{"opacity", 1.0}}}}},
        {"anywhere, areas", kVarnish,
         {{"type", "path"}, {"id", "probe"}, {"fill", raisedSilver}, {"fillOverprint", true},
          {"blend", {{"opacity", 1.0}}}}},
        // Only the strokes fix and the tint fix: the transparency stays, no colorant is imposed.
        {"off the bleed area, strokes", kLines,
         {{"type", "path"}, {"id", "probe"}, {"stroke", raised}, {"strokeOverprint", true}, {"fillOverprint", false},
          {"width", thin}, {"blend", {{"opacity", 0.5}}}}},
        {"off the bleed area, any art", kPlate, original},
        {"a step the catalogue lacks", kUndefined, original},
        {"no step", {}, original},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.what);
        loadDocument(documentWith(row.step));
        EXPECT_EQ(fitted(Color(std::string("Silver"), 1.0)), row.probe);
        actions.close(handle);
    }
}

TEST_F(UpdatePaintStyleTest, AColourWithoutColorantRepaintsNothing)
{
    json form = json::parse(documentWith(kMark));
    form["layers"][0]["art"][0]["fill"] = {{"cmyk", {0, 0.5, 0, 0}}};
    loadDocument(form.dump());
    Testing::LogCapture log(getLogger());
    ProcessingStepsLayer layer(document, actions.findLayer(handle, "L"));
    UpdatePaintStyleForProcessingStep update(layer, Color(), document);
    EXPECT_EQ(update.getColorantName(), "");
    EXPECT_TRUE(update.perform(art("probe"), SystemCore::TaskFace()));
    // The other fixes still apply; the paint keeps its colour.
    EXPECT_EQ(dump()["layers"][0]["art"][0],
              (json{{"type", "path"}, {"id", "probe"}, {"fill", {{"cmyk", {0, 0.5, 0, 0}}}}, {"fillOverprint", true},
                    {"blend", {{"opacity", 1.0}}}}));
    EXPECT_EQ(log.count("WARN the colorant \"\" is neither a process ink nor a colour of the document; the art keeps "
                        "its paint"),
              1u);
}

TEST_F(UpdatePaintStyleTest, ArtOfADocumentThatIsNotCurrentIsRefused)
{
    loadDocument(documentWith(kMark));
    AIPluginCore::DocumentPtr behind = document;
    AIArtHandle const probe = art("probe");
    ProcessingStepsLayer layer(behind, actions.findLayer(handle, "L"));
    UpdatePaintStyleForProcessingStep update(layer, Color(std::string("Gold"), 1.0), behind);
    AIDocumentHandle const behindHandle = handle;
    json const before = dump();
    loadDocument(documentWith(kMark));
    EXPECT_THROW_WITH_TEXT(update.perform(probe, SystemCore::TaskFace()), AIPluginCore::Exceptions::Exception,
                           "UpdatePaintStyleForProcessingStep.perform called when this is not the front document");
    EXPECT_EQ(actions.dump(behindHandle), before);
}

} // namespace
} // namespace Nimbrel::AISorvanta
