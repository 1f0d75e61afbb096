/*
 * Registers the test step definitions in the shared InfoSet catalogue for each test and turns the
 * loaded fixture document into one short label per layer. The constructor fills the singleton
 * catalogue and the destructor resets it, so every test starts from the same six definitions.
 * loadDocument must run before layerLabels, which reads the document through the stored handle.
 */
#include "AISorvanta/tests/StepLayersTestSupport.h"

#include "ArtMetadata/Info.h"
#include "ArtMetadata/InfoSet.h"

#include <algorithm>

namespace Nimbrel::Testing {

using ArtMetadata::ProcessingSteps::Info;
using ArtMetadata::ProcessingSteps::InfoSet;
using ArtMetadata::ProcessingSteps::ProcessingStep;

StepDocuments::StepDocuments()
{
    struct Definition {
        ProcessingStep step;
        Info::ArtPositioning positioning;
        Info::ArtTypes types;
    };
    // kUndefined has no row here, so tests can use a step the catalogue lacks.
    Definition const definitions[] = {
        {TestSteps::kCut, Info::ArtPositioning::Anywhere, Info::ArtTypes::Strokes},
        {TestSteps::kVarnish, Info::ArtPositioning::Anywhere, Info::ArtTypes::Areas},
        {TestSteps::kMark, Info::ArtPositioning::Anywhere, Info::ArtTypes::Any},
        {TestSteps::kPlate, Info::ArtPositioning::OffBleedArea, Info::ArtTypes::Any},
        {TestSteps::kLines, Info::ArtPositioning::OffBleedArea, Info::ArtTypes::Strokes},
        {TestSteps::kMisc, Info::ArtPositioning::Unknown, Info::ArtTypes::Any},
    };
    InfoSet& catalogue = InfoSet::getInstance();
    for (Definition const& definition : definitions)
        EXPECT_TRUE(catalogue.addInfo(Info(definition.step.getGroup(), definition.step.getType(),
                                           definition.positioning, definition.types, false)));
}

StepDocuments::~StepDocuments() { InfoSet::resetInstance(); }

void StepDocuments::loadDocument(std::string const& fixture)
{
    // An ASSERT in a void helper returns only from the helper, so a null document stops the checks
    // here while the calling test goes on.
    handle = load(fixture);
    document = current();
    ASSERT_NE(document, nullptr);
}

std::vector<std::string> StepDocuments::layerLabels(std::vector<std::string> const& known)
{
    std::vector<std::string> labels;
    nlohmann::json const form = dump();
    for (nlohmann::json const& layer : form["layers"]) {
        std::string const name = layer["name"];
        // The checks run in order: the erasor flag wins over a known name, and a known name wins
        // over a step. For example, a layer "Die" that has a step and is listed in known reads
        // "Die", not "+<type>". value() with a JSON pointer gives false when the path is missing.
        if (layer.contains("dictionary") &&
            layer["dictionary"].value("/Nimbrel/ErasorForProcessingStepObjects"_json_pointer, false))
            labels.push_back("erasor");
        else if (std::find(known.begin(), known.end(), name) != known.end())
            labels.push_back(name);
        else if (layer.contains("step"))
            labels.push_back("+" + layer["step"]["type"].get<std::string>());
        else
            labels.push_back("?" + name);
    }
    return labels;
}

} // namespace Nimbrel::Testing
