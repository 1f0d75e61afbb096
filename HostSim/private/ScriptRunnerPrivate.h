// What the script runner's files share: the runner's state, the step errors and the JSON helpers.
#pragma once

#include "HostSDK/AIError.h"
#include "HostSim/DocumentActions.h"
#include "HostSim/Host.h"
#include "HostSim/LoadedPlugin.h"
#include "HostSim/ScriptRunner.h"
#include "HostSim/SimPanel.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace Nimbrel::HostSim {

// A step that cannot be done, with the message for its line.
class StepError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Compact JSON text; bytes that are not UTF-8 (a file name, say) are replaced, never refused.
std::string compactJSON(nlohmann::json const& value);
// A text as a JSON string.
std::string quotedText(std::string const& text);
// The JSON value of a script file; nothing, after an error line on `out`, when it cannot be read or parsed.
std::optional<nlohmann::json> readScriptFile(std::filesystem::path const& script, std::ostream& out);

class ScriptRunner::Impl {
public:
    explicit Impl(std::filesystem::path const& bundle);
    ~Impl();

    // Runs a list of steps with paths relative to `folder`, numbering their lines from `number` on (which it
    // advances); answers the exit code.
    int runSteps(nlohmann::json const& steps, std::filesystem::path const& folder, std::ostream& out, int& number);
    // Runs one step object; answers its whole output line, numbered `number`, with "error" when it failed.
    // `stop` is set when the steps after it should not run (a failed "open").
    nlohmann::json runLine(nlohmann::json const& step, int number, std::filesystem::path const& folder, bool& stop);

    Host host;
    LoadedPlugin* plugin = nullptr;
    DocumentActions actions{host};
    std::unique_ptr<SimPanel> layers;
    std::unique_ptr<SimPanel> objects;

private:
    // Runs one step; answers its result fields.
    nlohmann::json runStep(std::string const& name, nlohmann::json const& step, std::filesystem::path const& folder);
    AIDocumentHandle current();

    // ---- Placeholders of panel calls
    std::string placeholder(std::string const& name) const;
    // The parameters with every placeholder in their texts filled in.
    nlohmann::json fillIn(nlohmann::json value) const;

    // ---- Steps through the panel windows (ScriptRunner_panels.cpp)
    // Answers the result fields of a step of the panels, or nothing when `name` is no such step.
    std::optional<nlohmann::json> runPanelStep(std::string const& name, nlohmann::json const& value);
    nlohmann::json setStep(nlohmann::json const& value);
    nlohmann::json preflight();
    nlohmann::json fixAll();
    nlohmann::json perform(nlohmann::json const& value, bool select);
    nlohmann::json setObjects(nlohmann::json const& value);
    // The panel's window open (its extension loaded and the panel ready), as the user opens a panel the
    // steps need; a panel already open is left as it is.
    void openPanel(SimPanel& panel);
    // A panel call that must succeed: its result, or a StepError naming the function with the call's error
    // and what the panel shows of it: every message a failed call carries, else `shownWithoutMessages`, and
    // the error messages of a call that succeeded.
    nlohmann::json mustCall(SimPanel& panel, std::string const& function, nlohmann::json const& parameters,
                            std::string const& shownWithoutMessages = {});
    // The dialog ID of the panel's window (the last model it pushed) and its model as dialog.getModel reads it.
    std::string dialogID(SimPanel& panel, std::string const& which);
    nlohmann::json readModel(SimPanel& panel, std::string const& which);
    // The model of the layer panel, which must show an open document.
    nlohmann::json layersModelWithDocument();
    // The alert infos of a layer in the current report (trevalis.layer.getAlertInfo).
    nlohmann::json alertsOfLayer(std::string const& reportID, std::string const& layer);
    // The fixture ids of the selected objects of the current document, in document order.
    nlohmann::json selectedIDs();
};

} // namespace Nimbrel::HostSim
