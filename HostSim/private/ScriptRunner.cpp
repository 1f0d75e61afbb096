/*
 * Runs JSON scripts of steps against one plug-in bundle loaded into a simulated host, writing one
 * compact JSON line per step. Impl's constructor loads and starts the plug-in, installs its panel
 * extensions and opens the layers and objects panels. runFile reads the script, run numbers the
 * lines from 1, runSteps checks the whole list and then hands each step to runLine. runLine
 * catches any failure into the line's "error" and adds the alerts shown meanwhile. runStep
 * dispatches document, menu and call steps here and leaves the panel steps to runPanelStep; "${…}"
 * placeholders in call parameters come from the last model a panel received.
 */
#include "HostSim/ScriptRunner.h"

#include "HostSim/Documents.h"
#include "HostSim/Fixture.h"
#include "HostSim/PanelRuntime.h"
#include "HostSim/Registrations.h"
#include "HostSim/Saving.h"
#include "HostSim/User.h"
#include "HostSim/private/LimitedJSON.h"
#include "HostSim/private/ScriptRunnerPrivate.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <ostream>
#include <sstream>
#include <vector>

namespace Nimbrel::HostSim {

using nlohmann::json;

std::string compactJSON(json const& value)
{
    // An indent of -1 gives one line; ensure_ascii false keeps non-ASCII text as UTF-8, and the
    // replace handler substitutes invalid UTF-8 bytes instead of throwing.
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string quotedText(std::string const& text)
{
    // Wrapping the text in a json string adds the quotes and escapes, so a"b becomes "a\"b".
    return compactJSON(json(text));
}

namespace {

// A host answer as its four characters when they are printable, else as a number.
std::string codeText(ASErr code)
{
    // Bytes are taken from the most significant down, so a code whose bytes are 'A','B','C','D'
    // reads "ABCD".
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) text += static_cast<char>((code >> shift) & 0xff);
    // Any byte outside printable ASCII, a zero byte say, makes the whole code print as its decimal
    // value instead.
    for (char const c : text)
        if (c < 0x20 || c > 0x7e) return std::to_string(code);
    return "\"" + text + "\"";
}

// Adds the host alerts shown from `first` on to the step's line as "hostAlerts". A save during which the
// plug-in showed an error has not written everything it should (the document's processing steps): it fails.
void addHostAlerts(json& line, std::string const& step, std::vector<User::Alert> const& alerts, std::size_t first)
{
    // With no alert after `first`, the line gets no "hostAlerts" member at all.
    if (alerts.size() <= first) return;
    json shown = json::array();
    bool error = false;
    for (std::size_t i = first; i < alerts.size(); ++i) {
        shown.push_back({{"severity", alerts[i].kind}, {"text", alerts[i].text}});
        error = error || alerts[i].kind == "error";
    }
    line["hostAlerts"] = shown;
    // Only a "save" step turns an error alert into a failure, and an error the step already
    // reported is kept, not replaced.
    if (error && step == "save" && !line.contains("error")) line["error"] = "the plug-in showed an error while saving";
}

std::string requireText(json const& value, std::string const& step)
{
    // A non-string value such as {"open": 3} fails with "\"open\" needs a text".
    if (!value.is_string()) throw StepError("\"" + step + "\" needs a text");
    return value.get<std::string>();
}

// Installs the panel extensions of the bundle's Resources/Panels manifests; a bundle without that folder has
// none. A folder on the way that the user may not enter makes the bundle unusable: std::runtime_error names it
// and the system's reason.
void readPanelManifests(std::filesystem::path const& bundle, PanelRuntime& runtime)
{
    std::filesystem::path const resources = bundle / "Contents" / "Resources";
    std::filesystem::path const panels = resources / "Panels";
    struct stat status {};
    // stat is used rather than a plain existence test so that errno tells a missing folder from
    // one that cannot be reached. A Panels entry that is not a folder is ignored.
    if (::stat(panels.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode)) runtime.readManifests(panels);
        return;
    }
    int const error = errno;
    // A missing Panels folder, or a path component that is a file, means the bundle has no panel
    // extensions.
    if (error == ENOENT || error == ENOTDIR) return;
    // The plug-in's library was opened from Contents/MacOS: Contents can be entered, its resources folder not.
    if (error == EACCES)
        throw std::runtime_error("the plug-in's resources folder " + resources.string() +
                                 " cannot be entered: " + std::strerror(error));
    // Any other stat failure names the Panels folder itself; only EACCES above names the resources
    // folder.
    throw std::runtime_error("the plug-in's panels folder " + panels.string() + " cannot be reached: " +
                             std::strerror(error));
}

} // namespace

ScriptRunner::Impl::Impl(std::filesystem::path const& bundle)
{
    // A session may run for long (a served one until its input ends): the host keeps no record of the calls.
    host.setRecordingCalls(false);
    // The panel runtime is reached through PanelRuntime::get and is reset here, so extensions
    // installed by an earlier runner do not carry over.
    PanelRuntime& runtime = PanelRuntime::get();
    runtime.reset();
    // Saving is set to PDF before loading, so each "save" step writes a PDF through Saving::write.
    host.service<Saving>().setFormat(Saving::Format::kPdf);
    // `plugin` refers to the bundle the host loaded; it stays valid only while `host` does.
    plugin = &host.loadBundle(bundle);
    readPanelManifests(plugin->getBundle(), runtime);
    // A failed start-up throws with the answer shown through codeText, so the runner is never
    // built around a plug-in that did not start.
    if (ASErr const error = plugin->startup(); error != kNoErr)
        throw std::runtime_error(bundle.string() + ": the plug-in's start-up answered " + codeText(error));
    // The user opens both panels; their pages report their windows ready.
    std::string const api = "com.nimbrel.illustrator." + plugin->getHostName() + ".api";
    layers = std::make_unique<SimPanel>(kLayersPanel, api);
    objects = std::make_unique<SimPanel>(kObjectsPanel, api);
    // openPanel loads each panel's extension when it is installed and reports the panel ready.
    for (SimPanel* panel : {layers.get(), objects.get()}) openPanel(*panel);
}

ScriptRunner::Impl::~Impl()
{
    // The panels are released before the plug-in shuts down, and shutdown runs only for a plug-in
    // that is still started.
    layers.reset();
    objects.reset();
    if (plugin->isStarted()) plugin->shutdown();
}

json ScriptRunner::Impl::runLine(json const& step, int number, std::filesystem::path const& folder, bool& stop)
{
    json line = {{"step", number}};
    // The action names are gathered before any check so the catch below can still tell a failed
    // "open"; "parameters" is excluded because it travels alongside "call".
    std::vector<std::string> names;
    if (step.is_object())
        for (auto const& item : step.items())
            if (item.key() != "parameters") names.push_back(item.key());
    stop = false;
    // The alert count before the step lets addHostAlerts report only the alerts this step caused.
    std::size_t const alertsBefore = host.service<User>().alerts.size();
    try {
        // Checked before anything copies or prints the step.
        if (isNestedTooDeep(step)) throw StepError("a step is " + tooDeepJSONMessage());
        if (!step.is_object()) throw StepError("a step is a JSON object");
        if (names.size() != 1) throw StepError("a step names exactly one action");
        // The step's value is echoed under its own name, so {"save":"out.pdf"} as step 3 starts as
        // {"step":3,"save":"out.pdf"}; the result fields are then merged in, overwriting any key
        // of the same name.
        line[names[0]] = step.at(names[0]);
        line.update(runStep(names[0], step, folder));
    } catch (std::exception const& error) {
        line["error"] = error.what();
        // Only a failed "open" stops the script, since every later step works on the document it
        // should have opened.
        stop = names.size() == 1 && names[0] == "open";
    }
    // The panel runtime is pumped after each step, failed or not, before the alerts are collected.
    PanelRuntime::get().pump();
    // A malformed step passes an empty name, so the save rule in addHostAlerts cannot apply to it.
    addHostAlerts(line, names.size() == 1 ? names[0] : std::string(), host.service<User>().alerts, alertsBefore);
    return line;
}

json ScriptRunner::Impl::runStep(std::string const& name, json const& step, std::filesystem::path const& folder)
{
    json const& value = step.at(name);
    if (name == "open") {
        // The file is resolved against the script's absolute folder; the result lists the opened
        // document's layer names in document order.
        std::string const file = requireText(value, name);
        AIDocumentHandle const document = actions.open(folder / file);
        json names = json::array();
        Documents& documents = actions.documents();
        // Document and layer handles convert between the SDK types and Handle by reinterpret_cast,
        // keeping the same value.
        for (Handle const layer : documents.document(reinterpret_cast<Handle>(document))->layers)
            names.push_back(documents.layer(layer)->name);
        return {{"layers", names}};
    }
    if (name == "dump") {
        // current() throws when no document is open, so dump and save fail with "no document is
        // open" rather than using handle 0.
        Fixture::dumpFile(actions.documents(), reinterpret_cast<Handle>(current()), folder / requireText(value, name));
        return json::object();
    }
    if (name == "save") {
        actions.save(current(), (folder / requireText(value, name)).string());
        return json::object();
    }
    if (name == "selectArt") {
        // Every id must be text; a bad id fails the step before anything is selected.
        if (!value.is_array()) throw StepError("\"selectArt\" needs a list of ids");
        std::vector<std::string> ids;
        for (json const& id : value) ids.push_back(requireText(id, name));
        actions.selectArt(current(), ids);
        return json::object();
    }
    if (name == "layer") {
        // As the user renames or deletes a layer in the host's own layer list.
        std::string const layerName = requireText(value.is_object() ? value.value("name", json()) : json(), name);
        AILayerHandle const layer = actions.findLayer(current(), layerName);
        if (layer == nullptr) throw StepError("there is no layer " + quotedText(layerName));
        // "rename" wins over "delete" when both are given, and "delete" acts only when it is
        // exactly true.
        if (value.contains("rename"))
            actions.editLayer(layer, requireText(value["rename"], name));
        else if (value.value("delete", json()) == true)
            actions.deleteLayer(layer);
        else
            throw StepError("\"layer\" needs \"rename\" or \"delete\": true");
        return json::object();
    }
    if (name == "menu") {
        std::string const text = requireText(value, name);
        Menus& menus = host.service<Menus>();
        // The menus are updated before choosing, so the choice sees the items as updateMenus
        // leaves them for the current state.
        menus.updateMenus(host);
        ASErr const answer = menus.choose(host, text);
        // kBadParameterErr and kRefusedErr get their own messages; any other non-zero answer is
        // shown through codeText.
        if (answer == kBadParameterErr) throw StepError("there is no menu item " + quotedText(text));
        if (answer == kRefusedErr) throw StepError("the menu item " + quotedText(text) + " is disabled");
        if (answer != kNoErr) throw StepError("the plug-in answered " + codeText(answer));
        return json::object();
    }
    if (name == "call") {
        std::string const function = requireText(value, name);
        // Placeholders are filled in before the call; without "parameters" an empty object is
        // sent.
        json const parameters = fillIn(step.value("parameters", json::object()));
        // Calls are always made through the layers panel.
        std::optional<json> const result = layers->call(function, parameters);
        if (!result) throw StepError("the plug-in did not answer the call");
        json fields = {{"result", *result}};
        // Parameters are echoed, in their filled-in form, only when the step gave them.
        if (step.contains("parameters")) fields["parameters"] = parameters;
        // A result that is not an object, or whose "success" is not exactly true, still returns
        // its fields but adds an "error", which makes the script's exit code a failure.
        if (!result->is_object() || result->value("success", false) != true)
            fields["error"] = result->is_object() ? result->value("error", "the call failed") : "the call failed";
        return fields;
    }
    // Panel steps are tried last; a name no branch knows fails as an unknown step.
    if (std::optional<json> fields = runPanelStep(name, value)) return *fields;
    throw StepError("unknown step " + quotedText(name));
}

AIDocumentHandle ScriptRunner::Impl::current()
{
    Handle const document = actions.documents().current();
    // Handle 0 stands for no current document.
    if (document == 0) throw StepError("no document is open");
    return reinterpret_cast<AIDocumentHandle>(document);
}

// ---- Placeholders

namespace {

// The last model push a panel received: {"dialogID", "model"}.
json lastPush(SimPanel const& panel, std::string const& which)
{
    // Only the newest model a panel received is used, and its "data" member, or an empty object
    // when it has none.
    if (panel.models().empty()) throw StepError("the " + which + " panel has received no model from the plug-in");
    return panel.models().back().value("data", json::object());
}

} // namespace

std::string ScriptRunner::Impl::placeholder(std::string const& name) const
{
    json found;
    // Four names are known, "documentID", "reportID", "dialogID:layers" and "dialogID:objects";
    // any other fails as an unknown placeholder.
    if (name == "documentID")
        found = lastPush(*layers, "layers").value("model", json::object()).value("documentID", json());
    else if (name == "reportID")
        found = lastPush(*layers, "layers")
                    .value("model", json::object())
                    .value("preflight", json::object())
                    .value("reportID", json());
    else if (name == "dialogID:layers")
        found = lastPush(*layers, "layers").value("dialogID", json());
    else if (name == "dialogID:objects")
        found = lastPush(*objects, "objects").value("dialogID", json());
    else
        throw StepError("unknown placeholder ${" + name + "}");
    // A missing or null value in the last model fails too, so no placeholder is ever filled with
    // an empty text.
    if (!found.is_string()) throw StepError("${" + name + "} is not known: the last model holds none");
    return found.get<std::string>();
}

json ScriptRunner::Impl::fillIn(json value) const
{
    if (value.is_string()) {
        std::string const text = value.get<std::string>();
        std::string filled;
        std::size_t at = 0;
        // Each "${name}" is replaced left to right, so "a${documentID}b" with documentID "D1"
        // becomes "aD1b". An unclosed "${" ends the scan, leaving "x${y" as it is, and "${a${b}"
        // asks for the unknown name "a${b".
        for (std::size_t start; (start = text.find("${", at)) != std::string::npos;) {
            std::size_t const end = text.find('}', start);
            if (end == std::string::npos) break;
            filled += text.substr(at, start - at) + placeholder(text.substr(start + 2, end - start - 2));
            at = end + 1;
        }
        return filled + text.substr(at);
    }
    // Each value is filled in where it is, so the parameters are copied once, whatever their depth.
    if (value.is_structured())
        for (auto& item : value.items()) item.value() = fillIn(std::move(item.value()));
    return value;
}

// ---- The runner

std::optional<json> readScriptFile(std::filesystem::path const& script, std::ostream& out)
{
    // The file is read whole and in binary, so its bytes reach the parser unchanged.
    std::ifstream in(script, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    bool tooDeep = false;
    json steps;
    // A file that cannot be opened leaves `in` failed and gets the same error line as text that
    // does not parse; tooDeep only chooses the message.
    if (!in || (steps = parseLimitedJSON(text.str(), tooDeep)).is_discarded()) {
        std::string const why = tooDeep ? tooDeepJSONMessage() : "not a readable JSON file";
        out << compactJSON({{"error", script.string() + ": " + why}}) << std::endl;
        return std::nullopt;
    }
    return steps;
}

int ScriptRunner::Impl::runSteps(json const& steps, std::filesystem::path const& folder, std::ostream& out,
                                 int& number)
{
    // The whole list is checked before any step runs, so one non-object entry means no step runs.
    bool const usable = steps.is_array() && std::all_of(steps.begin(), steps.end(), [](json const& step) {
        return step.is_object();
    });
    if (!usable) {
        out << compactJSON({{"error", "a script is a list of steps, each an object"}}) << std::endl;
        return kUnusable;
    }
    // The host's documents have absolute paths.
    std::filesystem::path const base = std::filesystem::absolute(folder);
    int exitCode = kSucceeded;
    for (json const& step : steps) {
        bool stop = false;
        json const line = runLine(step, number++, base, stop);
        // A failed step makes the exit code kStepFailed, but the following steps still run unless
        // `stop` was set.
        if (line.contains("error")) exitCode = kStepFailed;
        out << compactJSON(line) << std::endl;
        if (stop) break;
    }
    return exitCode;
}

// Building Impl loads and starts the plug-in and opens its panels; any of its failures propagates
// from this constructor.
ScriptRunner::ScriptRunner(std::filesystem::path const& bundle) : mImpl(std::make_unique<Impl>(bundle)) {}

ScriptRunner::~ScriptRunner() = default;

int ScriptRunner::runFile(std::filesystem::path const& script, std::ostream& out)
{
    std::optional<json> const steps = readScriptFile(script, out);
    if (!steps) return kUnusable;
    // The script's own folder becomes the base for relative paths, so files named in steps are
    // looked for next to the script.
    return run(*steps, std::filesystem::absolute(script).parent_path(), out);
}

int ScriptRunner::run(json const& steps, std::filesystem::path const& folder, std::ostream& out)
{
    // Lines are numbered from 1; runSteps advances this counter past the last step it ran.
    int number = 1;
    return mImpl->runSteps(steps, folder, out, number);
}

} // namespace Nimbrel::HostSim
