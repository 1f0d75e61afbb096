// The steps of the plug-in's two panel windows, made of the calls that a panel page makes.
#include "HostSim/ScriptRunner.h"

#include "HostSim/PanelRuntime.h"
#include "HostSim/private/ScriptRunnerPrivate.h"

#include <utility>
#include <vector>

namespace Nimbrel::HostSim {

using nlohmann::json;

namespace {

// Whether a message of a call result is at least as grave as an error: severity 0 to 2, or its name.
bool isError(json const& message)
{
    json const severity = message.value("severity", json());
    // Any integer up to 2 counts as an error, so 3 does not; otherwise only the names "fatal",
    // "severe" and "error" count.
    if (severity.is_number_integer()) return severity.get<int>() <= 2;
    return severity == "fatal" || severity == "severe" || severity == "error";
}

// The messages of a call result, all of them or those at least as grave as an error, as one text.
std::string messageTexts(json const& result, bool errorsOnly)
{
    std::string text;
    for (json const& message : result.value("messages", json::array())) {
        // Entries that are not objects are skipped; each text is the "description", else the
        // "type", else empty, joined with "; ", so messages "A" and "B" give "A; B".
        if (!message.is_object() || (errorsOnly && !isError(message))) continue;
        text += (text.empty() ? "" : "; ") + message.value("description", message.value("type", std::string()));
    }
    return text;
}

// The object value of a step, with the names it may hold.
json const& stepObject(json const& value, std::string const& step)
{
    // Only the type is checked: the object itself is returned, its members checked by the caller.
    if (!value.is_object()) throw StepError(quotedText(step) + " needs an object");
    return value;
}

std::string textMember(json const& value, std::string const& member, std::string const& step)
{
    auto const found = value.find(member);
    if (found == value.end() || !found->is_string())
        throw StepError(quotedText(step) + " needs the text " + quotedText(member));
    return found->get<std::string>();
}

std::size_t indexMember(json const& value, std::string const& member, std::string const& step)
{
    auto const found = value.find(member);
    // A missing, non-integer or negative value is refused, so 1.5 and -1 both fail; 0 is the first
    // entry.
    if (found == value.end() || !found->is_number_integer() || found->get<long long>() < 0)
        throw StepError(quotedText(step) + " needs the number " + quotedText(member) + " (counted from 0)");
    return found->get<std::size_t>();
}

// The entry of `list` at `index`, or a StepError saying how many there are.
json const& entry(json const& list, std::size_t index, std::string const& what)
{
    // A list of 2 asked for 5 reads "… has 2 (counted from 0), no 5"; a value that is not a list
    // counts as having 0.
    if (!list.is_array() || index >= list.size())
        throw StepError(what + " has " + std::to_string(list.is_array() ? list.size() : 0) + " (counted from 0), no " +
                        std::to_string(index));
    return list[index];
}

json descriptions(json const& infos)
{
    json texts = json::array();
    // An info without a "description" contributes an empty text, so the list keeps one entry per
    // info.
    for (json const& info : infos) texts.push_back(info.value("description", ""));
    return texts;
}

void collectSelected(json const& art, json& ids)
{
    // Depth first, each object before its children, so the ids follow the order of the dump; a
    // selected object without an id is skipped while its children are still searched.
    for (json const& object : art) {
        if (object.value("selected", false) && object.contains("id")) ids.push_back(object["id"]);
        if (object.contains("children")) collectSelected(object["children"], ids);
    }
}

} // namespace

std::optional<json> ScriptRunner::Impl::runPanelStep(std::string const& name, json const& value)
{
    // "selectFor" shares perform with "perform", choosing selectors instead of actions.
    if (name == "setStep") return setStep(stepObject(value, name));
    if (name == "preflight") return preflight();
    if (name == "fixAll") return fixAll();
    if (name == "perform") return perform(stepObject(value, name), false);
    if (name == "selectFor") return perform(stepObject(value, name), true);
    if (name == "objects") return setObjects(stepObject(value, name));
    // Nothing tells runStep that the name is no panel step, so it can report an unknown step.
    return std::nullopt;
}

json ScriptRunner::Impl::setStep(json const& value)
{
    std::string const layer = textMember(value, "layer", "setStep");
    // The changes for the values given, their texts checked before the first is sent.
    std::vector<std::pair<std::string, json>> changes;
    // Changes are gathered in the order group, type, colorant and every text is checked first, so
    // a bad value fails the step before any change reaches the panel.
    for (auto const& [member, change] : {std::pair{"group", "setProcessingStepsGroup"},
                                         std::pair{"type", "setProcessingStepsType"},
                                         std::pair{"colorant", "setProcessingStepsColorant"}})
        if (value.contains(member))
            changes.emplace_back(change, json{{"layerName", layer}, {member, textMember(value, member, "setStep")}});
    if (changes.empty()) throw StepError("\"setStep\" needs a \"group\", \"type\" or \"colorant\"");
    // Called for its checks: a document must be open and the layers panel must show it.
    layersModelWithDocument();
    std::string const dialog = dialogID(*layers, "layers");
    // The changes are sent one at a time; a failed one stops the rest, and those already sent stay
    // applied.
    for (auto const& [change, parameters] : changes)
        mustCall(*layers, "dialog.changeModel", {{"dialogID", dialog}, {"change", change}, {"parameters", parameters}});
    // The model is read again after the changes, so the answer holds the layer's processing steps
    // as the panel now shows them.
    for (json const& shown : readModel(*layers, "layers").value("layers", json::array()))
        if (shown.value("name", "") == layer)
            return {{"processingSteps", shown.value("processingSteps", json::object())}};
    throw StepError("the layers panel shows no layer " + quotedText(layer));
}

json ScriptRunner::Impl::preflight()
{
    layersModelWithDocument();
    // The preflight is started through the panel's window, and its result is then read back from
    // the panel's model.
    mustCall(*layers, "dialog.doAction",
             {{"dialogID", dialogID(*layers, "layers")}, {"action", "preflight"}, {"parameters", json::object()}});
    json const model = readModel(*layers, "layers");
    json const report = model.value("preflight", json::object());
    if (!report.contains("reportID")) throw StepError("the preflight left the layers panel without a report");
    json rated = json::array();
    for (json const& layer : model.value("layers", json::array())) {
        // Layers the model shows without a "preflight" rating are left out of the answer.
        if (!layer.contains("preflight")) continue;
        std::string const name = layer.value("name", "");
        json alerts = json::array();
        // The alerts come from the plug-in for the report the model names, one call per rated
        // layer.
        for (json const& alert : alertsOfLayer(report["reportID"], name))
            alerts.push_back({{"severity", alert.value("severity", "")},
                              {"description", alert.value("description", "")},
                              {"actions", descriptions(alert.value("actions", json::array()))},
                              {"selectors", descriptions(alert.value("selectors", json::array()))}});
        rated.push_back({{"name", name},
                         {"severity", layer["preflight"].value("severity", "")},
                         {"alerts", std::move(alerts)}});
    }
    return {{"severity", report.value("severity", "")}, {"layers", std::move(rated)}};
}

json ScriptRunner::Impl::fixAll()
{
    json const model = layersModelWithDocument();
    // layersModelWithDocument guarantees a "documentID", so all actions run on the document the
    // panel shows.
    mustCall(*layers, "trevalis.performAllActions", {{"documentID", model.value("documentID", "")}});
    return json::object();
}

json ScriptRunner::Impl::perform(json const& value, bool select)
{
    std::string const step = select ? "selectFor" : "perform";
    std::string const layer = textMember(value, "layer", step);
    // The alert and the action or selector are both counted from 0, as in
    // {"layer":"L","alert":0,"action":1}.
    std::size_t const alertIndex = indexMember(value, "alert", step);
    char const* const kind = select ? "selector" : "action";
    std::size_t const index = indexMember(value, kind, step);
    json const model = layersModelWithDocument();
    // The alerts are looked up in the report the model currently names, so a preflight must have
    // run on this document.
    if (!model.value("preflight", json::object()).contains("reportID"))
        throw StepError("the document has no current preflight report: run \"preflight\" first");
    json const alerts = alertsOfLayer(model["preflight"]["reportID"], layer);
    json const& alert = entry(alerts, alertIndex, "the layer " + quotedText(layer) + "'s list of alerts");
    json const offered = alert.value(select ? "selectors" : "actions", json::array());
    // The chosen entry's "instanceID" is what the plug-in performs; an entry without one sends an
    // empty text.
    json const& chosen = entry(offered, index, "the alert's list of " + std::string(kind) + "s");
    std::string const documentID = model.value("documentID", "");
    std::string const instanceID = chosen.value("instanceID", "");
    json fields = {{"description", chosen.value("description", "")}};
    if (select) {
        mustCall(*layers, "trevalis.performSelector", {{"documentID", documentID}, {"selectorInstanceID", instanceID}});
        // After a selector runs, the answer lists the fixture ids it selected, read from a fresh
        // dump of the document.
        fields["selected"] = selectedIDs();
    } else {
        mustCall(*layers, "trevalis.performAction", {{"documentID", documentID}, {"actionInstanceID", instanceID}});
    }
    return fields;
}

json ScriptRunner::Impl::setObjects(json const& value)
{
    std::string const action = textMember(value, "action", "objects");
    if (action != "set" && action != "copyAndSet")
        throw StepError("\"objects\" needs the \"action\" \"set\" or \"copyAndSet\"");
    // The objects panel is opened again in case its window has not been made ready yet.
    openPanel(*objects);
    json const model = readModel(*objects, "objects");
    if (!model.value("document", json::object()).value("valid", false))
        throw StepError("the objects panel shows no document");
    std::string const dialog = dialogID(*objects, "objects");
    auto const change = [&](std::string const& name, json const& parameters) {
        mustCall(*objects, "dialog.changeModel", {{"dialogID", dialog}, {"change", name}, {"parameters", parameters}});
    };
    // A step to apply linked to the selection's own would follow the selection, not this step.
    if (model.value("linkChangeToCurrent", false)) change("setLinkChangeToCurrent", {{"link", false}});
    if (value.contains("group")) change("setChangeGroup", {{"group", textMember(value, "group", "objects")}});
    if (value.contains("type")) change("setChangeType", {{"type", textMember(value, "type", "objects")}});
    if (value.contains("colorant"))
        change("setChangeColorant", {{"colorant", textMember(value, "colorant", "objects")}});
    // The change is read after every setting and before the action, so it shows what was applied.
    json const applied = readModel(*objects, "objects").value("change", json::object());
    // The window refuses without a message of its own when there is nothing to move; the panel then says why.
    mustCall(*objects, "dialog.doAction", {{"dialogID", dialog}, {"action", action}, {"parameters", json::object()}},
             "Nothing was changed: select objects and a step that has a definition.");
    return {{"change", applied}};
}

// ---- The calls of a panel

void ScriptRunner::Impl::openPanel(SimPanel& panel)
{
    PanelRuntime& runtime = PanelRuntime::get();
    std::string const& id = panel.getExtensionID();
    // An installed extension already loaded is left alone; one not yet loaded is loaded and then
    // made ready. A panel whose extension is not installed is made ready on every call.
    if (runtime.isInstalled(id)) {
        if (runtime.isLoaded(id)) return;
        runtime.loadExtension(id.c_str());
    }
    panel.ready();
}

json ScriptRunner::Impl::mustCall(SimPanel& panel, std::string const& function, json const& parameters,
                                  std::string const& shownWithoutMessages)
{
    std::optional<json> const result = panel.call(function, parameters);
    // No result, or a result that is not an object, counts as no answer.
    if (!result || !result->is_object()) throw StepError(function + ": the plug-in did not answer");
    if (result->value("success", false) != true) {
        // What the panel shows of the failure: every message it carries, else its own text.
        std::string const shown = messageTexts(*result, false);
        // Messages of any severity explain a failure; only when there are none is
        // `shownWithoutMessages` used.
        std::string const why = !shown.empty() ? shown : shownWithoutMessages;
        throw StepError(function + " failed: " + result->value("error", "no reason given") +
                        (why.empty() ? "" : " (" + why + ")"));
    }
    // A call that succeeded still fails when it carries error messages, so a message of severity 1
    // reading "X" gives "function: X".
    if (std::string const errors = messageTexts(*result, true); !errors.empty())
        throw StepError(function + ": " + errors);
    return *result;
}

std::string ScriptRunner::Impl::dialogID(SimPanel& panel, std::string const& which)
{
    // Opening the panel first makes sure it has had the chance to receive a model.
    openPanel(panel);
    if (panel.models().empty()) throw StepError("the " + which + " panel has received no model from the plug-in");
    // The dialog ID comes from the newest pushed model, not from a fresh read.
    json const found = panel.models().back().value("data", json::object()).value("dialogID", json());
    if (!found.is_string()) throw StepError("the " + which + " panel's model came without a dialog ID");
    return found.get<std::string>();
}

json ScriptRunner::Impl::readModel(SimPanel& panel, std::string const& which)
{
    // Each read asks the window for its model, so the answer reflects changes made since the last
    // push.
    json const result = mustCall(panel, "dialog.getModel", {{"dialogID", dialogID(panel, which)}});
    json const model = result.value("model", json());
    if (!model.is_object()) throw StepError("the " + which + " panel's window answered no model");
    return model;
}

json ScriptRunner::Impl::layersModelWithDocument()
{
    // Called for its check: with no document open, the step fails as "no document is open" before
    // the panel is asked.
    current();
    json const model = readModel(*layers, "layers");
    if (!model.value("document", json::object()).value("valid", false) || !model.contains("documentID"))
        throw StepError("the layers panel shows no document");
    return model;
}

json ScriptRunner::Impl::alertsOfLayer(std::string const& reportID, std::string const& layer)
{
    // A result without "alerts" gives an empty list, so the layer then has no alerts.
    return mustCall(*layers, "trevalis.layer.getAlertInfo", {{"reportID", reportID}, {"layerName", layer}})
        .value("alerts", json::array());
}

json ScriptRunner::Impl::selectedIDs()
{
    json ids = json::array();
    // The dump of the current document is searched layer by layer, each through its "art" tree.
    for (json const& layer : actions.dump(current()).value("layers", json::array()))
        collectSelected(layer.value("art", json::array()), ids);
    return ids;
}

} // namespace Nimbrel::HostSim
