// The Sorvanta plug-in object started in the simulated host with the simulated panel runtime, for tests of its
// panel windows and menu items: the two panels and the API extension installed, a stand-in page per panel
// that records the models pushed to it, a small catalogue of step definitions in place of the built-in one,
// and a task face that keeps the messages a call gave. At the end the plug-in is shut down and the test fails
// when an exception escaped to the host, the host was called outside a plug-in context or a panel listener
// misbehaved.
#pragma once

#include "AIPluginCore/tests/PluginTestSupport.h"
#include "AISorvanta/ProcessingStepsForObjectsWindow.h"
#include "AISorvanta/ProcessingStepsWindow.h"
#include "AISorvanta/SorvantaDocument.h"
#include "AISorvanta/SorvantaPlugin.h"
#include "HostSim/DocumentActions.h"
#include "HostSim/SimPanel.h"
#include "SystemCore/StatusMessageBasicCollector.h"
#include "SystemCore/TaskFace.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Nimbrel::Testing {

class WindowsInHost : public PluginInHost {
protected:
    void SetUp() override;
    void TearDown() override;

    AISorvanta::SorvantaPlugin& sorvanta() const { return *static_cast<AISorvanta::SorvantaPlugin*>(object()); }
    AISorvanta::ProcessingStepsWindow& layersWindow() const { return *sorvanta().getProcessingStepsWindow(); }
    AISorvanta::ProcessingStepsForObjectsWindow& objectsWindow() const
    {
        return *sorvanta().getProcessingStepsForObjectsWindow();
    }
    // The plug-in's tracked document of the host's current document; null when none.
    std::shared_ptr<AISorvanta::SorvantaDocument> currentDocument() const;

    // The panel reports its window ready (the window opens and pushes its model).
    void openLayersPanel();
    void openObjectsPanel();

    // The models pushed to each panel so far, after the panel runtime has delivered what is queued.
    std::vector<nlohmann::json> const& layersPushes();
    std::vector<nlohmann::json> const& objectsPushes();
    // A document's form without the selection marks of its art.
    static nlohmann::json withoutSelection(nlohmann::json form);

    // The "step" of the document's layer at `index` as the host stores it (null when it stores none).
    nlohmann::json storedStep(AIDocumentHandle document, std::size_t index);
    // The types of the messages the task face collected since the last call, in order; then forgets them.
    std::vector<std::string> takeMessageTypes();

    HostSim::Host::MessageScope scope{host};
    HostSim::DocumentActions actions{host};
    std::shared_ptr<SystemCore::StatusMessageBasicCollector> collector =
        std::make_shared<SystemCore::StatusMessageBasicCollector>(SystemCore::StatusMessageBasicCollector::kNeverUnite,
                                                                  SystemCore::StatusMessage::kVerbose);
    SystemCore::TaskFace taskFace{collector};
    std::optional<HostSim::SimPanel> layersPage;
    std::optional<HostSim::SimPanel> objectsPage;
};

} // namespace Nimbrel::Testing
