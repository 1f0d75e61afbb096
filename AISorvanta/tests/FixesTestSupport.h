// A simulated host with documents made from fixtures, for the tests of the preflight's fix actions and
// selectors: processing-step definitions of the tests' own, the rules document over the current document, a
// task face whose messages are kept, counting what a checker accepts in a layer, and reading fixture dumps.
#pragma once

#include "AIPluginCore/ArtChecker.h"
#include "AIPluginCore/tests/Visitors/WalkTestSupport.h"
#include "AISorvanta/TrevalisDocument.h"
#include "SystemCore/StatusMessageBasicCollector.h"
#include "SystemCore/TaskFace.h"
#include "SystemCore/tests/TableLocalizer.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Nimbrel::AISorvanta::Testing {

// The steps the fixtures use, as the "step" member of a fixture layer. Their definitions:
// - kInk: positioned Anywhere, art types Any (an ink layer);
// - kLines: Anywhere, Strokes;
// - kAreas: Anywhere, Areas;
// - kDie: OffBleedArea, Strokes;
// - kUndefined: a step that the catalogue does not define.
extern nlohmann::json const kInk;
extern nlohmann::json const kLines;
extern nlohmann::json const kAreas;
extern nlohmann::json const kDie;
extern nlohmann::json const kUndefined;

class FixesHost : public Nimbrel::Testing::WalkHost {
protected:
    FixesHost();
    ~FixesHost() override;

    // The plug-in's rules document over the current host document.
    std::shared_ptr<Trevalis::Document> rules();
    // How many times the walk asks an actor to act on what `checker` accepts in the layers named `layerName`.
    std::size_t accepted(std::unique_ptr<AIPluginCore::Visitors::Checkers::ArtChecker> checker,
                         std::string const& layerName);
    // The kept messages as "<type>: <description>".
    std::vector<std::string> messages() const;

    std::shared_ptr<SystemCore::StatusMessageBasicCollector> collector;
    SystemCore::TaskFace taskFace;

private:
    Nimbrel::Testing::ScopedLocalizationManager mLocalization;
};

// The spot colours "Spot A" and "Spot B" and the registration colour "Reg", as fixture custom colours.
extern nlohmann::json const kColors;
// Three layers of one step: "Target" with `art`, "Other" with a copy (ids "o-..."), and a second "Target" with
// another copy (ids "t-..."); and the colours kColors.
nlohmann::json fixture(nlohmann::json const& step, nlohmann::json const& art);

// The ids of the selected objects of a fixture dump, at any depth.
std::set<std::string> selectedIDs(nlohmann::json const& dump);
// The dump without the layers named `layerName`.
nlohmann::json withoutLayers(nlohmann::json dump, std::string const& layerName);
// The layers named `layerName`, in order.
nlohmann::json layersNamed(nlohmann::json const& dump, std::string const& layerName);
// The layer names of a dump, topmost first, each followed by the ids of its top-level objects in brackets.
std::vector<std::string> layerOrder(nlohmann::json const& dump);

} // namespace Nimbrel::AISorvanta::Testing
