// The Sorvanta plug-in started in the simulated host with the built-in processing-step definitions loaded, for
// tests of the preflight: fixture documents opened in front, their tracked documents, and the preflight of the
// processing-step rule over them. Tests only.
#pragma once

#include "AIPluginCore/Document.h"
#include "AIPluginCore/tests/PluginTestSupport.h"
#include "HostSim/DocumentActions.h"
#include "HostSim/Documents.h"
#include "Trevalis/Alert.h"

#include <nlohmann/json.hpp>

#include <ostream>
#include <string>
#include <vector>

namespace Nimbrel::Testing {

// An alert as the tests compare it: its type, severity text and layer name, and its actions and selectors in
// order, each as its type followed by what it was made with besides the layer name: " <colorant>" for a fix of
// other colorants, " <direction>" for a layer reorder, " <colorant>+<colorant>..." for a colorant-set selector.
struct AlertView {
    std::string type;
    std::string severity;
    std::string layer;
    std::vector<std::string> actions;
    std::vector<std::string> selectors;

    bool operator==(AlertView const& other) const = default;
};

// The view of an alert; adds a test failure for an alert that is no LayerAlert and for an action or selector
// made with another layer name than the alert's.
AlertView view(Trevalis::Alerts::Alert const& alert);
std::vector<AlertView> view(Trevalis::Alerts::AlertList const& alerts);
// The view written in a fixture: {"type", "severity", "layer", "actions": [...], "selectors": [...]}.
AlertView view(nlohmann::json const& expected);
void PrintTo(AlertView const& alert, std::ostream* out);

class PreflightTest : public PluginInHost {
protected:
    PreflightTest();
    // Closes every document and forgets the definitions.
    ~PreflightTest() override;

    // Opens the fixture form in front and answers the plug-in's tracked document of it.
    AIPluginCore::DocumentPtr open(nlohmann::json const& form);
    // The processing-step rule's alerts for the tracked document.
    Trevalis::Alerts::AlertList preflight(AIPluginCore::DocumentPtr const& document);

    // The fixture ids of the selected leaves of the document, in document order.
    std::vector<std::string> selectedIDs(AIPluginCore::DocumentPtr const& document);

    HostSim::Host::MessageScope scope{host};
    HostSim::DocumentActions actions{host};
    HostSim::Documents& documents = host.service<HostSim::Documents>();
};

} // namespace Nimbrel::Testing
