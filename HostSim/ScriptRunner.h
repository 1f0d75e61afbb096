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
//   {"dump": "doc.json"}            writes the current document in fixture form
//   {"save": "out.pdf"}             saves the current document as a PDF under that name
//   {"selectArt": ["id", ...]}      selects exactly the objects of these fixture ids
//   {"menu": "item text"}           updates the menus, then chooses the item
//   {"call": "group.function", "parameters": {...}}
//                                   a panel call; "${documentID}", "${reportID}", "${dialogID:layers}" and
//                                   "${dialogID:objects}" in the parameters' texts are filled in from the
//                                   models that the plug-in's windows last pushed to the panels
// The steps that work through the plug-in's panel windows ("setStep", "preflight", "fixAll", "perform",
// "selectFor", "objects") answer that they are not available.
//
// Output: one compact JSON line per step, {"step": n, <step name>: <its value>, ...}, with the step's result
// ("layers" of an opened document; a call's "result" and the "parameters" it sent, filled in) or its "error". A failed step makes the exit code 1; a
// failed "open" also ends the script, as the steps after it would act on another document. A script that is
// not a JSON array of objects is one error line and exit code 2.
// One runner at a time (it owns the simulated host); main thread only.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <iosfwd>
#include <memory>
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
    // std::runtime_error naming the bundle when it cannot be loaded or its start-up fails.
    explicit ScriptRunner(std::filesystem::path const& bundle);
    // Shuts the plug-in down.
    ~ScriptRunner();
    ScriptRunner(ScriptRunner const&) = delete;
    ScriptRunner& operator=(ScriptRunner const&) = delete;

    // Runs the script file and answers the exit code.
    int runFile(std::filesystem::path const& script, std::ostream& out);
    // Runs the steps with paths relative to `folder`.
    int run(nlohmann::json const& steps, std::filesystem::path const& folder, std::ostream& out);

    class Impl;

private:
    std::unique_ptr<Impl> mImpl;
};

} // namespace Nimbrel::HostSim
