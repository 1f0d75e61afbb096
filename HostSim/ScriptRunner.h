// Runs a script of user actions against a plug-in bundle in the simulated host, so that a person, a test or a
// shell script can drive the whole product without the real host. Everything reaches the plug-in through its
// real interfaces: the host's notifications (documents, selection, saving), its menu items and panel calls
// through the simulated panel runtime, made by the two panels of the plug-in ("layers" and "objects"), which
// are opened (the panel extensions that the bundle's Resources/Panels manifests install) and report their
// windows ready when the plug-in has started. Saving writes layered PDF files.
//
// A script is a JSON array of steps, each an object with one step name; paths are relative to the script's
// folder:
//   {"open": "doc.json"}            opens a document fixture (HostSim/Fixture.h) and makes it current
//   {"dump": "doc.json"}            writes the current document in fixture form, as saving writes a file
//   {"save": "out.pdf"}             saves the current document as a PDF under that name
//   {"selectArt": ["id", ...]}      selects exactly the objects of these fixture ids
//   {"layer": {"name", "rename": "new name"}}, {"layer": {"name", "delete": true}}
//                                   renames or deletes the first layer of that name, as the user does in the
//                                   host's list of layers
//   {"menu": "item text"}           updates the menus, then chooses the item
//   {"call": "group.function", "parameters": {...}}
//                                   a panel call; "${documentID}", "${reportID}", "${dialogID:layers}" and
//                                   "${dialogID:objects}" in the parameters' texts are filled in from the
//                                   models that the plug-in's windows last pushed to the panels
// The steps of the plug-in's two panel windows, each made of the calls a panel page makes (dialog.getModel,
// dialog.changeModel, dialog.doAction, trevalis.*) on the model its window last pushed; a panel that is not
// open is opened first, as a user would. Alerts, actions and selectors are counted from 0, in the order the
// "preflight" line lists them:
//   {"setStep": {"layer", "group", "type", "colorant"}}
//                                   the layer panel's step changes of the layer, for the values given, in that
//                                   order; prints the layer's "processingSteps" as the panel shows them after
//   {"preflight": {}}               the layer panel's "preflight"; prints {"severity", "layers": [{"name",
//                                   "severity", "alerts": [{"severity", "description", "actions": [texts],
//                                   "selectors": [texts]}]}]} for the layers that the report rates
//   {"fixAll": {}}                  the layer panel's "Fix all": performs the preferred action of every alert of
//                                   the current report, again while that changes what a new preflight finds;
//                                   the report is then the last preflight's
//   {"perform": {"layer", "alert": n, "action": n}}
//   {"selectFor": {"layer", "alert": n, "selector": n}}
//                                   performs that action or selector of the current report; prints its
//                                   "description" and, for a selector, the fixture ids of the art "selected" after
//   {"objects": {"group", "type", "colorant", "action": "set" | "copyAndSet"}}
//                                   the objects panel's step to apply, for the values given, then its action on
//                                   the selected art; prints the "change" the panel applied
//
// Output: one compact JSON line per step, {"step": n, <step name>: <its value>, ...}, with the step's result
// ("layers" of an opened document; a call's "result" and the "parameters" it sent, filled in) or its "error"
// (for a failed panel call, with what the panel shows of it: the messages the call carries, else its own text),
// and "hostAlerts": [{"severity": "error" | "warning", "text"}] when the plug-in showed host alerts during the
// step. A save during which the plug-in showed an error (the processing steps were not written into the file)
// fails, as does a step naming a file with a NUL byte, before anything is opened or written. A failed step makes
// the exit code 1; a failed "open" also ends the script, as the steps after it would act on another document. A
// script that is not a JSON array of objects is one error line and exit code 2.
// Arrays and objects nest at most 100 levels deep: a script file nested deeper is such an error line ("<file>:
// nested deeper than 100 levels"), and a step or prompt line nested deeper fails ("a step is nested deeper than
// 100 levels") without being printed or run.
//
// Serving (serve()): the bundle's panel pages are served to a web browser on 127.0.0.1 (BrowserBridge.h), so a
// person can work with both panels while the script and then the prompt, one step object per line, drive
// the documents; the pages and the runner's own panel steps act on the same windows. A page that opens a
// panel the runner had open opens it afresh and gets its model.
// One runner at a time (it owns the simulated host); main thread only.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

namespace Nimbrel::HostSim {

class ScriptRunner {
public:
    // The exit codes of a run.
    enum ExitCode : int {
        kSucceeded = 0,
        kStepFailed = 1,
        kUnusable = 2, // the script, or the plug-in, cannot be used at all
    };

    // The panels of the plug-in and the API extension they call, by the plug-in's name.
    static constexpr char kLayersPanel[] = "com.nimbrel.illustrator.sorvanta.processingsteps";
    static constexpr char kObjectsPanel[] = "com.nimbrel.illustrator.sorvanta.processingstepsforobjects";

    // Loads the bundle into a new simulated host, starts the plug-in and opens its two panels. Throws
    // std::runtime_error naming the bundle when it cannot be loaded or its start-up fails, and naming the folder
    // and the reason when its resources or panel manifests cannot be read.
    explicit ScriptRunner(std::filesystem::path const& bundle);
    // Shuts the plug-in down.
    ~ScriptRunner();
    ScriptRunner(ScriptRunner const&) = delete;
    ScriptRunner& operator=(ScriptRunner const&) = delete;

    // Runs the script file and answers the exit code.
    int runFile(std::filesystem::path const& script, std::ostream& out);
    // Runs the steps with paths relative to `folder`.
    int run(nlohmann::json const& steps, std::filesystem::path const& folder, std::ostream& out);

    // Serves the panel pages, first prints {"listening": {"origin", "token", "pages": {extension ID: URL}}},
    // runs the script file when one is given (stopping the script, not the serving, after a failed "open"),
    // then the steps read from `in`, one JSON object per line (blank lines skipped; paths relative to the
    // current folder), until the end of `in`. Step lines are numbered on from the script's. Answers the exit
    // code of all the steps. Throws std::runtime_error when the bundle has no panel pages or no port can be
    // bound.
    int serve(std::optional<std::filesystem::path> const& script, std::istream& in, std::ostream& out);

    class Impl;

private:
    std::unique_ptr<Impl> mImpl;
};

} // namespace Nimbrel::HostSim
