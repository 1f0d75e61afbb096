// The test plug-in started in the simulated host with documents made from fixtures, and a catalogue holding the
// test steps below (the catalogue is reset after each test).
#pragma once

#include "AIPluginCore/tests/DocumentTestSupport.h"
#include "ArtMetadata/ProcessingStep.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace Nimbrel::Testing {

namespace TestSteps {
using ArtMetadata::ProcessingSteps::ProcessingStep;
// Anywhere, art types Strokes.
inline ProcessingStep const kCut{"LayerTestDie", "Cut"};
// Anywhere, art types Areas.
inline ProcessingStep const kVarnish{"LayerTestDie", "Varnish"};
// Anywhere, art types Any.
inline ProcessingStep const kMark{"LayerTestDie", "Mark"};
// OffBleedArea, art types Any.
inline ProcessingStep const kPlate{"LayerTestPrint", "Plate"};
// OffBleedArea, art types Strokes.
inline ProcessingStep const kLines{"LayerTestPrint", "Lines"};
// Art positioning Unknown, art types Any.
inline ProcessingStep const kMisc{"LayerTestPrint", "Misc"};
// Not in the catalogue.
inline ProcessingStep const kUndefined{"LayerTestNowhere", "None"};
} // namespace TestSteps

class StepDocuments : public DocumentsInHost {
protected:
    StepDocuments();
    ~StepDocuments() override;

    // Makes the fixture's document the current one; `document` is its tracked Document.
    void loadDocument(std::string const& fixture);
    AIArtHandle art(std::string const& id) { return actions.findArt(handle, id); }
    nlohmann::json dump() { return actions.dump(handle); }
    // One label per layer, top first: "erasor" for the marked erasor layer, the name of a layer of `known`,
    // "+<type>" for any other layer with a step, "?<name>" for the rest.
    std::vector<std::string> layerLabels(std::vector<std::string> const& known);

    AIDocumentHandle handle = nullptr;
    AIPluginCore::DocumentPtr document;
};

} // namespace Nimbrel::Testing
