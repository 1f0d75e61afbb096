// Finding and creating the layers of processing steps and the erasor layer, and the colour of a step layer.
#include "AISorvanta/ProcessingStepsLayer.h"

#include "AIPluginCore/Exceptions.h"
#include "AIPluginCore/Logging.h"
#include "AISorvanta/tests/StepLayersTestSupport.h"
#include "ArtMetadata/Info.h"
#include "SystemCore/tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Nimbrel::AISorvanta {
namespace {

using ArtMetadata::ProcessingSteps::Info;
using ArtMetadata::ProcessingSteps::ProcessingStep;
using Labels = std::vector<std::string>;
using nlohmann::json;
using namespace Testing::TestSteps;

// Builds the JSON text of one fixture layer: a name, an empty art list and, only when the step's
// group is non-empty, a "step" object with group and type, plus "colorant" only when that is
// non-empty. Layer "B", built from an empty step, therefore has no "step" key at all, which is
// what makes it a layer without step.
std::string layerWithStep(char const* name, ProcessingStep const& step)
{
    json layer = {{"name", name}, {"art", json::array()}};
    if (!step.getGroup().empty()) {
        layer["step"] = {{"group", step.getGroup()}, {"type", step.getType()}};
        if (!step.getColorant().empty()) layer["step"]["colorant"] = step.getColorant();
    }
    return layer.dump();
}

// A (Anywhere), B (no step), C (OffBleedArea, colorant Red).
std::string const kMixed = "{\"layers\": [" + layerWithStep("A", kCut) + "," + layerWithStep("B", {}) + "," +
                           layerWithStep("C", {kPlate.getGroup(), kPlate.getType(), "Red"}) + "]}";
// Every layer has a step: A (Anywhere), U (not in the catalogue).
std::string const kAllStepped =
    "{\"layers\": [" + layerWithStep("A", kCut) + "," + layerWithStep("U", kUndefined) + "]}";
// A (Anywhere), P (art positioning Unknown), B (no step).
std::string const kUnknownPositioning = "{\"layers\": [" + layerWithStep("A", kCut) + "," +
                                        layerWithStep("P", kMisc) + "," + layerWithStep("B", {}) + "]}";
// The names of every fixture layer, in no particular order; in the expected rows below, a layer
// made by the call is written as "+" followed by its step type, or as "erasor".
Labels const kKnown = {"A", "B", "C", "U", "P"};

using ProcessingStepsLayerTest = Testing::StepDocuments;

// Each row loads a fixture, makes one layer and checks where it lands. Read together, the rows say
// that an Anywhere step goes on top. A step off the bleed area, or one missing from the catalogue,
// goes right below the block of Anywhere layers. The erasor layer goes above the first layer
// without step. When every layer has a step, the new layer goes to the bottom.
TEST_F(ProcessingStepsLayerTest, NewLayersArePlacedByTheArtPositioningOfTheirStep)
{
    using Make = std::function<ProcessingStepsLayerPtr(AIPluginCore::DocumentPtr const&)>;
    // Turns a wanted step into a Make that calls getOrCreateByProcessingStep. The step is captured
    // by value, so each row keeps its own copy after the temporary it came from is gone.
    auto step = [](ProcessingStep const& wanted) -> Make {
        return [wanted](AIPluginCore::DocumentPtr const& document) {
            return ProcessingStepsLayer::getOrCreateByProcessingStep(document, wanted);
        };
    };
    Make const erasor = [](AIPluginCore::DocumentPtr const& document) {
        return ProcessingStepsLayer::getOrCreateForErasorObejcts(document);
    };
    // One case: a trace label, the fixture text, the creator to call and the expected order of the
    // known layers from top to bottom after the call.
    struct Row {
        char const* what;
        std::string fixture;
        Make make;
        Labels labels;
    };
    std::vector<Row> const rows = {
        {"off the bleed area: below the Anywhere block", kMixed, step(kLines), {"A", "+Lines", "B", "C"}},
        {"Anywhere: on top", kMixed, step(kVarnish), {"+Varnish", "A", "B", "C"}},
        {"erasor: above the first layer without step", kMixed, erasor, {"A", "erasor", "B", "C"}},
        {"a step the catalogue lacks: like a step off the bleed area", kMixed, step(kUndefined),
         {"A", "+None", "B", "C"}},
        {"the colorant tells two layers of a step apart", kMixed, step({kPlate.getGroup(), kPlate.getType(), "Blue"}),
         {"A", "+Plate", "B", "C"}},
        {"an existing step: no new layer", kMixed, step({kPlate.getGroup(), kPlate.getType(), "Red"}),
         {"A", "B", "C"}},
        {"every layer stepped: at the bottom", kAllStepped, step(kLines), {"A", "U", "+Lines"}},
        {"every layer stepped: erasor at the bottom", kAllStepped, erasor, {"A", "U", "erasor"}},
        {"an Unknown art positioning ends the Anywhere block", kUnknownPositioning, step(kPlate),
         {"A", "+Plate", "P", "B"}},
        {"the erasor layer passes over stepped layers of any kind", kUnknownPositioning, erasor,
         {"A", "P", "erasor", "B"}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row loads its own fixture and closes it at the end of the loop, so no row sees a
        // layer made by an earlier one.
        loadDocument(row.fixture);
        ProcessingStepsLayerPtr const made = row.make(document);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(layerLabels(kKnown), row.labels);
        // The answer is the layer that now holds the place.
        std::size_t const index = static_cast<std::size_t>(
            std::find_if(row.labels.begin(), row.labels.end(),
                         [&](std::string const& label) { return label[0] == '+' || label == "erasor"; }) -
            row.labels.begin());
        // The index is the position of the first label that starts with '+' or reads "erasor". For
        // {"A", "+Lines", "B", "C"} it is 1, so dump()["layers"][1] must be the layer returned. In
        // the "an existing step" row no such label exists and the index equals the size, so the
        // handle check is skipped; that row only proves that no layer was added.
        if (index < row.labels.size()) {
            EXPECT_EQ(made->getAILayerHandle(), actions.findLayer(handle, dump()["layers"][index]["name"]));
        }
        actions.close(handle);
    }
}

// The fixture's layer C has the Plate step with colorant "Red". Asking for Plate with "Blue" must
// make a new layer, and every later lookup or repeated creation must return that same layer.
TEST_F(ProcessingStepsLayerTest, ANewStepLayerIsNamedAndCarriesItsStepAndIsFoundAgain)
{
    loadDocument(kMixed);
    ProcessingStep const blue(kPlate.getGroup(), kPlate.getType(), "Blue");
    ProcessingStepsLayerPtr const made = ProcessingStepsLayer::getOrCreateByProcessingStep(document, blue);
    ProcessingStep stored;
    // getProcessingStep fills the step stored on the layer and returns whether it found one; the
    // stored step must equal the requested one, colorant included.
    ASSERT_TRUE(made->getProcessingStep(stored));
    EXPECT_EQ(stored, blue);
    EXPECT_EQ(made->getName(), Info::getDefaultNameForNewLayer(blue));

    EXPECT_EQ(ProcessingStepsLayer::getOrCreateByProcessingStep(document, blue)->getAILayerHandle(),
              made->getAILayerHandle());
    EXPECT_EQ(ProcessingStepsLayer::getLayerByProcessingStep(document, blue)->getAILayerHandle(),
              made->getAILayerHandle());
    // Group and type alone do not make the step.
    EXPECT_EQ(ProcessingStepsLayer::getLayerByProcessingStep(document, kPlate), nullptr);
    // Plate with colorant "Red" matches the fixture's layer C, so a stored colorant takes part in
    // the match just as group and type do.
    EXPECT_EQ(ProcessingStepsLayer::getLayerByProcessingStep(document, {kPlate.getGroup(), kPlate.getType(), "Red"})
                  ->getAILayerHandle(),
              actions.findLayer(handle, "C"));
    // Three fixture layers plus the one made: the second getOrCreateByProcessingStep call and the
    // lookups added nothing.
    EXPECT_EQ(dump()["layers"].size(), 4u);
}

TEST_F(ProcessingStepsLayerTest, TheErasorLayerIsMarkedNamedAndFoundAgain)
{
    loadDocument(kMixed);
    // Before creation no layer in kMixed carries the erasor mark, so the lookup returns nullptr
    // rather than making a layer.
    EXPECT_EQ(ProcessingStepsLayer::getLayerForErasorObejcts(document), nullptr);
    ProcessingStepsLayerPtr const erasor = ProcessingStepsLayer::getOrCreateForErasorObejcts(document);
    // Index 1 is the place above B, the first layer without step in kMixed, so the new erasor
    // layer is read from there.
    json const layer = dump()["layers"][1];
    // The erasor layer is recognised by this dictionary flag, not by a step, and it carries no
    // "step" key.
    EXPECT_EQ(layer["dictionary"], (json{{"Nimbrel", {{"ErasorForProcessingStepObjects", true}}}}));
    EXPECT_FALSE(layer.contains("step"));
    EXPECT_EQ(layer["name"], "NOT LOCALIZED: Erasor Objects for Processing Steps");
    EXPECT_EQ(ProcessingStepsLayer::getLayerForErasorObejcts(document)->getAILayerHandle(),
              erasor->getAILayerHandle());
    EXPECT_EQ(ProcessingStepsLayer::getOrCreateForErasorObejcts(document)->getAILayerHandle(),
              erasor->getAILayerHandle());
    // One layer was added in all: the repeated getOrCreateForErasorObejcts call returned the
    // existing erasor layer.
    EXPECT_EQ(dump()["layers"].size(), 4u);
}

TEST_F(ProcessingStepsLayerTest, ADocumentThatIsNotCurrentIsNeitherSearchedNorChanged)
{
    loadDocument(kMixed);
    // The pointer and handle of the first document are kept before a second load brings
    // kAllStepped to the front, which leaves the first document behind.
    AIPluginCore::DocumentPtr const behind = document;
    AIDocumentHandle const behindHandle = handle;
    loadDocument(kAllStepped);
    // Both documents are dumped now, so the end of the test can prove that nothing below changed
    // either of them.
    json const before = actions.dump(behindHandle);
    json const front = dump();

    Testing::LogCapture log(AIPluginCore::getLogger());
    ProcessingStep const red(kPlate.getGroup(), kPlate.getType(), "Red");
    // On a document that is not in front, the lookups return nullptr and do not throw, while the
    // creators below throw.
    EXPECT_EQ(ProcessingStepsLayer::getLayerByProcessingStep(behind, red), nullptr);
    EXPECT_EQ(ProcessingStepsLayer::getLayerForErasorObejcts(behind), nullptr);
    // Exactly one error line carries this text, and it names getLayerByProcessingStep; the lookup
    // of the erasor layer does not add a second line with the same text.
    EXPECT_EQ(log.count("ERROR ProcessingStepsLayer.getLayerByProcessingStep called when this is not the front document"),
              1u);
    EXPECT_THROW_WITH_TEXT(ProcessingStepsLayer::getOrCreateByProcessingStep(behind, kLines),
                           AIPluginCore::Exceptions::Exception,
                           "ProcessingStepsLayer.getOrCreateByProcessingStep called when this is not the front "
                           "document");
    EXPECT_THROW_WITH_TEXT(ProcessingStepsLayer::getOrCreateForErasorObejcts(behind),
                           AIPluginCore::Exceptions::Exception,
                           "ProcessingStepsLayer.getOrCreateForErasorObejcts called when this is not the front "
                           "document");
    // A null document is refused with the same exception type as a document that is not in front.
    EXPECT_THROW(ProcessingStepsLayer::getOrCreateByProcessingStep(nullptr, kLines), AIPluginCore::Exceptions::Exception);
    // The colour of an Anywhere layer is looked up by a walk, which must not run over another document.
    AIPluginCore::Color color;
    // A layer object is built directly for layer A of the document behind, so getDefaultColor is
    // reached without any lookup. Its walk must throw before it touches either document.
    EXPECT_THROW_WITH_TEXT(ProcessingStepsLayer(behind, actions.findLayer(behindHandle, "A")).getDefaultColor(color),
                           AIPluginCore::Exceptions::Exception,
                           "ProcessingStepsLayer.getDefaultColor called when this is not the front document");
    EXPECT_EQ(actions.dump(behindHandle), before);
    EXPECT_EQ(dump(), front);
}

TEST_F(ProcessingStepsLayerTest, OnlyALayerOfAnAnywhereStepHasAColour)
{
    // The document has one spot colour, Gold. Layer "gold" has black process art and a Gold stroke
    // at tint 0.5. Layer "black" has process art only, and "empty" has no art at all. Layers
    // "plate", "undefined" and "plain" hold steps of other kinds, or no step.
    loadDocument(R"({"customColors": [{"name": "Gold", "flags": "spot", "lab": [70, 5, 60]}],
      "layers": [
        {"name": "empty", "step": {"group": "LayerTestDie", "type": "Cut"}, "art": []},
        {"name": "gold", "step": {"group": "LayerTestDie", "type": "Mark"}, "art": [
          {"type": "path", "id": "k", "fill": {"cmyk": [0, 0, 0, 1]}},
          {"type": "path", "id": "g", "stroke": {"spot": "Gold", "tint": 0.5}}]},
        {"name": "black", "step": {"group": "LayerTestDie", "type": "Mark", "colorant": "Ink"}, "art": [
          {"type": "path", "id": "b", "fill": {"cmyk": [0, 0, 0, 1]}}]},
        {"name": "plate", "step": {"group": "LayerTestPrint", "type": "Plate"}, "art": [{"type": "path", "id": "p", "fill": {"gray": 1}}]},
        {"name": "undefined", "step": {"group": "LayerTestNowhere", "type": "None"}, "art": []},
        {"name": "plain", "art": [{"type": "path", "id": "q", "fill": {"gray": 1}}]}]})");
    // Each call starts from Black at full tint, so a result whose kind is kNoneColor shows that
    // getDefaultColor overwrote the colour rather than leaving it as it was.
    auto colourOf = [&](char const* name) {
        AIPluginCore::Color color(std::string("Black"), 1.0);
        ProcessingStepsLayer(document, actions.findLayer(handle, name)).getDefaultColor(color);
        return color;
    };
    for (char const* name : {"plate", "undefined", "plain"})
        EXPECT_EQ(colourOf(name).getAIColor().kind, kNoneColor) << name;
    // Asking for the colour of these three layers must not add a custom colour to the document.
    EXPECT_EQ(dump()["customColors"].size(), 1u) << "a colour was made for a layer that has none";

    // The colorant the layer's art uses, the document's own colour at full tint; a process ink is passed over
    // (it sorts before "Gold" but is no colour of its own).
    AIPluginCore::Color const gold = colourOf("gold");
    EXPECT_EQ(gold.getAIColor().kind, kCustomColor);
    EXPECT_EQ(gold.getColorants(AIPluginCore::Color::kColorantModeDefault), (std::set<std::string>{"Gold"}));
    // The art strokes Gold at tint 0.5, yet the colour returned has a maximum tint of 1.0: the
    // document's own colour is used, not the tint the art happens to use.
    EXPECT_EQ(gold.getMaximumTint(AIPluginCore::Color::kColorantModeDefault), 1.0);
    EXPECT_EQ(dump()["customColors"].size(), 1u);

    // Without art, or with art in process inks only: the step's default colorant name, made as a spot colour
    // from the step's default Lab; never a spot colour named after a process ink.
    std::vector<std::pair<char const*, ProcessingStep>> const defaults{
        {"empty", kCut}, {"black", ProcessingStep("LayerTestDie", "Mark", "Ink")}};
    // For each layer, the colour returned is a new spot colour named by
    // Info::getDefaultNameForNewColorant. It is appended last to the document with Lab {50, 0, 0},
    // and no custom colour named "Black" may appear.
    for (auto const& [layer, step] : defaults) {
        AIPluginCore::Color const made = colourOf(layer);
        std::string const name = Info::getDefaultNameForNewColorant(step);
        EXPECT_EQ(made.getColorants(AIPluginCore::Color::kColorantModeDefault), (std::set<std::string>{name}))
            << layer;
        json const colours = dump()["customColors"];
        EXPECT_EQ(colours.back(), (json{{"name", name}, {"flags", "spot"}, {"lab", {50, 0, 0}}})) << layer;
        for (json const& colour : colours) EXPECT_NE(colour["name"], "Black") << layer;
    }
    // Gold plus one spot colour for each of the two rows above.
    EXPECT_EQ(dump()["customColors"].size(), 3u);
}

} // namespace
} // namespace Nimbrel::AISorvanta
