/*
 * Runs the Sorvanta plug-in inside the simulated host for preflight tests, and turns its alerts
 * into plain AlertView records that tests can compare. The PreflightTest constructor installs the
 * plug-in allocator, starts the plug-in and refills the shared InfoSet from two built-in
 * definition files. The destructor closes the documents and empties InfoSet again, so no test sees
 * another's definitions. open, preflight and selectedIDs all go through the host's document
 * actions and the tracker's current document. The three view overloads build the same AlertView
 * from live alerts and from fixture JSON, so gtest can compare them with operator==. PrintTo makes
 * a mismatch readable in the failure output.
 */
#include "AISorvanta/tests/PreflightTestSupport.h"

#include "AIPluginCore/DocumentTracker.h"
#include "AISorvanta/ProcessingStepsCompliant.h"
#include "AISorvanta/SorvantaPlugin.h"
#include "AISorvanta/Trevalis/Actions.h"
#include "AISorvanta/Trevalis/Selectors.h"
#include "AISorvanta/TrevalisDocument.h"
#include "ArtMetadata/InfoSet.h"
#include "ArtMetadata/ReadConfigs.h"
#include "SystemCore/OSFilePath.h"
#include "SystemCore/TaskFace.h"
#include "Trevalis/LayerAction.h"
#include "Trevalis/LayerAlert.h"
#include "Trevalis/LayerSelector.h"

#include <set>

namespace Nimbrel::Testing {
namespace {

using ArtMetadata::ProcessingSteps::InfoSet;

// Walks the art depth first and records the id of each object whose "selected" is true, using ""
// when it has no id, before descending into its "children". So [{"id": "g", "children": [{"id":
// "c1", "selected": true}]}] yields ["c1"], and a selected group comes before its selected
// children.
void collectSelected(nlohmann::json const& art, std::vector<std::string>& ids)
{
    for (nlohmann::json const& object : art) {
        if (object.value("selected", false)) ids.push_back(object.value("id", std::string()));
        if (object.contains("children")) collectSelected(object["children"], ids);
    }
}

// Joins names with "+" in the set's sorted order, and an empty set gives "". For example
// {"Silver", "Gold"} gives "Gold+Silver", so the text does not depend on the order the colorants
// were added.
std::string join(std::set<std::string> const& names)
{
    std::string text;
    // The empty check keeps a "+" from leading the first name.
    for (std::string const& name : names) text += (text.empty() ? "" : "+") + name;
    return text;
}

// A wrong action type or layer only adds a non-fatal failure, and the text is still built so the
// comparison can show what came out.
std::string actionText(Trevalis::Actions::Action const& action, std::string const& layer)
{
    auto const* const layerAction = dynamic_cast<Trevalis::Actions::LayerAction const*>(&action);
    if (layerAction == nullptr || layerAction->getLayerName() != layer)
        ADD_FAILURE() << action.getType() << " is not made for the alert's layer \"" << layer << "\"";
    std::string text = action.getType();
    if (auto const* fix = dynamic_cast<AISorvanta::Trevalis::Actions::FixOtherColorantsInLayer const*>(&action))
        text += " " + fix->getColorant();
    // The direction is written with std::to_string, so the fixture must spell it as that number
    // text.
    if (auto const* reorder = dynamic_cast<AISorvanta::Trevalis::Actions::ReorderProcessingStepLayer const*>(&action))
        text += " " + std::to_string(reorder->getDirection());
    return text;
}

// Works the same way as actionText. A colorant-set selector appends its colorants joined by "+".
std::string selectorText(Trevalis::Selectors::Selector const& selector, std::string const& layer)
{
    auto const* const layerSelector = dynamic_cast<Trevalis::Selectors::LayerSelector const*>(&selector);
    if (layerSelector == nullptr || layerSelector->getLayerName() != layer)
        ADD_FAILURE() << selector.getType() << " is not made for the alert's layer \"" << layer << "\"";
    std::string text = selector.getType();
    if (auto const* set = dynamic_cast<AISorvanta::Trevalis::Selectors::ColorantSetSelector const*>(&selector))
        text += " " + join(set->getColorants());
    return text;
}

// Anything other than an array, null for instance, becomes an empty list instead of a conversion
// error.
std::vector<std::string> texts(nlohmann::json const& list)
{
    return list.is_array() ? list.get<std::vector<std::string>>() : std::vector<std::string>();
}

} // namespace

AlertView view(Trevalis::Alerts::Alert const& alert)
{
    AlertView result;
    result.type = alert.getType();
    result.severity = Trevalis::Alerts::Alert::SeverityToString(alert.getSeverity());
    // When the alert is no LayerAlert the layer stays empty, and each action and selector below is
    // then checked against that empty name.
    if (auto const* layerAlert = dynamic_cast<Trevalis::Alerts::LayerAlert const*>(&alert))
        result.layer = layerAlert->getLayerName();
    else
        ADD_FAILURE() << alert.getType() << " is no layer alert";
    for (auto const& action : alert.getActions()) result.actions.push_back(actionText(*action, result.layer));
    for (auto const& selector : alert.getSelectors()) result.selectors.push_back(selectorText(*selector, result.layer));
    return result;
}

// Keeps the alert order, so a comparison also checks the order of the alerts.
std::vector<AlertView> view(Trevalis::Alerts::AlertList const& alerts)
{
    std::vector<AlertView> result;
    for (auto const& alert : alerts) result.push_back(view(*alert));
    return result;
}

AlertView view(nlohmann::json const& expected)
{
    // The fields go in the struct's order: type, severity, layer, actions, selectors. Missing keys
    // become empty strings and lists, so a fixture may leave out "actions" or "selectors".
    return AlertView{expected.value("type", ""), expected.value("severity", ""), expected.value("layer", ""),
                     texts(expected.value("actions", nlohmann::json::array())),
                     texts(expected.value("selectors", nlohmann::json::array()))};
}

// gtest calls this to print an AlertView in failure messages. An example is: Type Error "cut"
// actions [ Fix Gold; ] selectors [ ].
void PrintTo(AlertView const& alert, std::ostream* out)
{
    *out << alert.type << " " << alert.severity << " \"" << alert.layer << "\" actions [";
    for (std::string const& action : alert.actions) *out << " " << action << ";";
    *out << " ] selectors [";
    for (std::string const& selector : alert.selectors) *out << " " << selector << ";";
    *out << " ]";
}

PreflightTest::PreflightTest()
{
    // Set before startup, so that startup builds a SorvantaPlugin.
    gAllocatePlugin = [](SPMessageData const& data) -> AIPluginCore::Plugin* {
        return new AISorvanta::SorvantaPlugin(data);
    };
    EXPECT_EQ(plugin.startup(), kNoErr);
    // InfoSet is a shared instance, so it is emptied before loading, or definitions from an
    // earlier test would stay.
    InfoSet::resetInstance();
    for (char const* name : {"ProcessingSteps_ISO_19593-1_2018.psdef", "ProcessingSteps_GWG2023.psdef"}) {
        // The resource directory macro and the file name are joined with "/", and the result is
        // read as a POSIX path.
        SystemCore::OSFilePath const file(std::string(NIMBREL_SOURCE_RESOURCES) + "/" + name,
                                          SystemCore::OSFilePath::kPOSIXPath);
        // The file name goes into the failure message, so it is clear which definition file failed
        // to load.
        EXPECT_TRUE(ArtMetadata::ProcessingSteps::ReadConfigs().load(file, InfoSet::getInstance(),
                                                                      SystemCore::TaskFace()))
            << name;
    }
}

PreflightTest::~PreflightTest()
{
    while (!documents.order().empty()) documents.close(documents.order().front());
    InfoSet::resetInstance();
}

AIPluginCore::DocumentPtr PreflightTest::open(nlohmann::json const& form)
{
    // Relies on the opened form becoming the front document, so the tracker's current document is
    // the one just opened. Opening another form therefore pushes the earlier one behind.
    actions.open(form);
    return object()->getDocumentTracker()->getCurrentDocument();
}

Trevalis::Alerts::AlertList PreflightTest::preflight(AIPluginCore::DocumentPtr const& document)
{
    // A fresh wrapper and a TaskFace without a collector are made on each call, so nothing carries
    // over between preflights.
    AISorvanta::Trevalis::Document rules(document);
    return AISorvanta::Trevalis::Rules::ProcessingStepsCompliant().check(rules, SystemCore::TaskFace());
}

std::vector<std::string> PreflightTest::selectedIDs(AIPluginCore::DocumentPtr const& document)
{
    // The selection is read from a dump of the host document. Layers are read in dump order and
    // layers without "art" are skipped, so the ids come in document order.
    nlohmann::json const form = actions.dump(document->getAIDocumentHandle());
    std::vector<std::string> ids;
    for (nlohmann::json const& layer : form.value("layers", nlohmann::json::array()))
        if (layer.contains("art")) collectSelected(layer["art"], ids);
    return ids;
}

} // namespace Nimbrel::Testing
