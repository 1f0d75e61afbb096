// The plug-in's side for the browser tests of the panel pages, until the real plug-in runs under the simulated
// host: it answers the panel calls that the pages make from a fixture document (its layers, preflight alerts,
// catalogue and colorants), with the real generated panel script, pushes each panel's model when the panel
// reports ready, and prints every call it receives, so that a test can check what a page sent.
// Usage: PanelTestServer PANELS_FOLDER FIXTURE.json
// Prints one JSON line {"listening": {"origin", "token", "pages": {extension ID: URL}}} when it serves, then one
// {"call": {"function", "parameters"}} line per call event. Ends at the end of its input or on a line "quit".
// The panel functions have the plug-in's names and signatures; their answers are the fixture's, changed only as
// far as the tests need (a step change, a preflight, performed fixes).
#include "AIPluginCore/private/Extenders/Functions/Illustrator_getJavaScriptWrapper.h"
#include "ExtenderCore/Dispatcher.h"
#include "ExtenderCore/Exceptions.h"
#include "ExtenderCore/Function.h"
#include "HostSim/BrowserBridge.h"
#include "HostSim/PanelRuntime.h"
#include "SystemCore/StatusMessage.h"
#include "SystemCore/StatusMessageCollector.h"
#include "SystemCore/StringFormattable.h"
#include "SystemCore/TaskFace.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <exception>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace Nimbrel;
using nlohmann::json;

// Passed to the real script wrapper function registered in addFunctions.
constexpr char kPluginName[] = "NimbrelSorvanta";
// Only call events from this extension are answered; onCall ignores all others.
constexpr char kAPIExtensionID[] = "com.nimbrel.illustrator.NimbrelSorvanta.api";
constexpr char kLayersPanel[] = "com.nimbrel.illustrator.sorvanta.processingsteps";
constexpr char kObjectsPanel[] = "com.nimbrel.illustrator.sorvanta.processingstepsforobjects";
// These dialog IDs pick the model: mLayers for the layers dialog, mObjects for the objects dialog.
constexpr char kLayersDialog[] = "dialog-layers";
constexpr char kObjectsDialog[] = "dialog-objects";

// The dump uses no indentation so each value fits on one line. Invalid UTF-8 in a string is
// replaced instead of throwing. endl flushes, so a reader on the pipe sees the line at once.
void print(json const& line)
{
    std::cout << line.dump(-1, ' ', false, json::error_handler_t::replace) << std::endl;
}

void dispatch(char const* type, char const* appId, char const* extensionId, std::string const& data)
{
    // Every event is sent with application scope. The caller's appId and extensionId name the
    // sender and the target.
    csxs::event::Event const event{type, csxs::event::kEventScope_Application, appId, extensionId, data.c_str()};
    HostSim::PanelRuntime::get().dispatchEvent(&event);
}

// Fails the call with one message of severity error, as the plug-in's functions do.
[[noreturn]] void fail(SystemCore::TaskFace const& taskFace, std::string const& type, std::string const& text)
{
    taskFace.getStatusMessageCollector()->addMessage(std::make_shared<SystemCore::StatusMessage>(
        SystemCore::StatusMessage::kError, type, std::make_shared<SystemCore::StringFormattable>(text)));
    throw ExtenderCore::Exceptions::ExecutionFailure();
}

// A panel function with the plug-in's name and signatures whose answer comes from the fake plug-in.
class FixtureFunction : public ExtenderCore::Function {
public:
    using Handler = std::function<json(json const& parameters, SystemCore::TaskFace const& taskFace)>;

    // The help text is the name between newlines. Each signature is added with an empty
    // description, and an empty list adds none.
    FixtureFunction(std::string const& name, std::vector<std::string> const& signatures, Handler handler)
        : Function(name, "\n" + name + "\n"), mHandler(std::move(handler))
    {
        for (auto const& signature : signatures) addSignature(signature, "");
    }

    // checkParameters runs with the call's dispatcher and task face before the handler. The
    // handler's JSON is the function's answer.
    json execute(json const& parameters, ExtenderCore::Dispatcher const& dispatcher,
                 SystemCore::TaskFace const& taskFace) override
    {
        checkParameters(parameters, dispatcher, taskFace);
        return mHandler(parameters, taskFace);
    }

private:
    Handler mHandler;
};

// Ranks run Error 3, Warning 2, Info 1. Any other text, including an empty one, ranks 0.
int severityRank(std::string const& severity)
{
    static std::map<std::string, int> const kRanks{{"Error", 3}, {"Warning", 2}, {"Info", 1}};
    auto const found = kRanks.find(severity);
    return found == kRanks.end() ? 0 : found->second;
}

class FakePlugin {
public:
    explicit FakePlugin(json fixture) : mFixture(std::move(fixture))
    {
        // The fixture must have "layers", "objects", "selectedObjects" and "documentID". Otherwise
        // at() throws, and main reports the error.
        mLayers = {{"document", {{"valid", true}}}, {"layers", mFixture.at("layers")}, {"hasColorant", false},
                   {"documentID", documentID()}};
        mObjects = mFixture.at("objects");
        mObjects["linkChangeToCurrent"] = false;
        mObjects["document"] = {{"valid", true}};
        // Any selected-object count other than 0 counts as a selection.
        mObjects["hasSelection"] = mFixture.at("selectedObjects") != 0;
        mObjects["documentID"] = documentID();
        addFunctions();
        auto& runtime = HostSim::PanelRuntime::get();
        // The listeners are registered last, after the dispatcher holds every function.
        runtime.addEventListener("com.nimbrel.csxs.events.callAPIFunction", &FakePlugin::onCall, this);
        runtime.addEventListener("com.nimbrel.csxs.events.WindowReady", &FakePlugin::onWindowReady, this);
        runtime.addEventListener(csxs::event::kExtensionUnloadedEventType, &FakePlugin::onUnloaded, this);
    }

    ~FakePlugin()
    {
        auto& runtime = HostSim::PanelRuntime::get();
        runtime.removeEventListener("com.nimbrel.csxs.events.callAPIFunction", &FakePlugin::onCall, this);
        runtime.removeEventListener("com.nimbrel.csxs.events.WindowReady", &FakePlugin::onWindowReady, this);
        runtime.removeEventListener(csxs::event::kExtensionUnloadedEventType, &FakePlugin::onUnloaded, this);
    }

private:
    using Handler = FixtureFunction::Handler;

    std::string documentID() const { return mFixture.at("documentID"); }

    // The name is split at its last dot, so "processingSteps.layer.getOperationInfo" gives group
    // "processingSteps.layer" and function "getOperationInfo". A name without a dot gives the
    // whole name for both, since npos + 1 wraps to 0.
    void add(std::string const& qualifiedName, std::vector<std::string> const& signatures, Handler handler)
    {
        auto const dot = qualifiedName.rfind('.');
        auto group = std::make_unique<ExtenderCore::Group>(qualifiedName.substr(0, dot));
        auto const name = qualifiedName.substr(dot + 1);
        group->addFunction(std::make_unique<FixtureFunction>(name, signatures, std::move(handler)));
        mDispatcher.addGroup(std::move(group));
    }

    void addFunctions()
    {
        // Only this function is real plug-in code; all the others answer from the fixture.
        auto illustrator = std::make_unique<ExtenderCore::Group>("illustrator");
        illustrator->addFunction(
            std::make_unique<AIPluginCore::Extenders::Functions::Illustrator_getJavaScriptWrapper>(kPluginName));
        mDispatcher.addGroup(std::move(illustrator));

        add("dialog.getModel", {"string dialogID"}, [this](json const& p, auto const& taskFace) {
            return json{{"model", model(p.at("dialogID"), taskFace)}};
        });
        // model() is called for the layers dialog too, though changeLayer does not use its result.
        // The call rejects unknown dialog IDs before any change is made. The changed dialog's
        // panel is pushed only when the change succeeded.
        add("dialog.changeModel", {"string dialogID, string change, object parameters"},
            [this](json const& p, auto const& taskFace) {
                auto const dialogID = p.at("dialogID").get<std::string>();
                auto& changed = model(dialogID, taskFace);
                if (!(dialogID == kLayersDialog ? changeLayer(p.at("change"), p.at("parameters"))
                                                : changeObjects(changed, p.at("change"), p.at("parameters"))))
                    fail(taskFace, "Unknown change", "Unknown change " + p.at("change").get<std::string>());
                push(dialogID == kLayersDialog ? kLayersPanel : kObjectsPanel);
                return json::object();
            });
        add("dialog.doAction", {"string dialogID, string action, object parameters"},
            [this](json const& p, auto const& taskFace) {
                auto const dialogID = p.at("dialogID").get<std::string>();
                // This only validates the dialog ID.
                model(dialogID, taskFace);
                auto const action = p.at("action").get<std::string>();
                // A preflight loads the fixture's report and alerts, rates the layers and pushes
                // the layers panel. Any action other than preflight, set and copyAndSet succeeds
                // and changes nothing.
                if (action == "preflight") {
                    mReportID = mFixture.at("reportID");
                    mAlerts = mFixture.at("alerts");
                    rate();
                    push(kLayersPanel);
                } else if ((action == "set" || action == "copyAndSet") && mFixture.at("selectedObjects") == 0) {
                    // Unlike fail, this throws without adding a status message.
                    throw ExtenderCore::Exceptions::ExecutionFailure();
                }
                return json::object();
            });
        // Both signatures are accepted, but any filter is ignored and the whole colorant list is
        // returned.
        add("document.getColorants", {"string documentID", "string documentID, optional string filter"},
            [this](json const& p, auto const& taskFace) {
                checkDocument(p, taskFace);
                return json{{"colorants", mFixture.at("colorants")}};
            });
        add("artMetadata.getProcessingStepGroups", {}, [this](json const&, auto const&) {
            json groups = json::array();
            // nlohmann::json keeps object keys sorted, so the groups come back in alphabetical
            // order.
            for (auto const& [group, types] : mFixture.at("catalogue").items()) groups.push_back(group);
            return json{{"groups", groups}};
        });
        add("artMetadata.getProcessingStepTypes", {"string group"}, [this](json const& p, auto const&) {
            json types = json::array();
            // An unknown group falls back to an empty object and gives an empty type list.
            auto const definitions = mFixture.at("catalogue").value(p.at("group"), json::object());
            for (auto const& [type, info] : definitions.items()) types.push_back(type);
            return json{{"types", types}};
        });
        add("artMetadata.getProcessingStepInfo", {"string group, string type"}, [this](json const& p, auto const&) {
            auto const info = definition(p.at("group"), p.at("type"));
            // An unknown group or type gives an empty object without an "info" key.
            return info.is_null() ? json::object() : json{{"info", info}};
        });
        add("localization.localizeMany", {"array localizeThis"}, [this](json const& p, auto const&) {
            json localized = json::array();
            auto const& translations = mFixture.at("translations");
            for (auto const& item : p.at("localizeThis")) {
                auto const keyword = item.at("keyword").get<std::string>();
                // Each keyword without a translation comes back as "NOT LOCALIZED: " plus the
                // keyword, in the order asked.
                localized.push_back(translations.value(keyword, "NOT LOCALIZED: " + keyword));
            }
            return json{{"localized", localized}};
        });
        add("processingSteps.layer.getOperationInfo", {"string documentID, string layerName"},
            [this](json const& p, auto const& taskFace) {
                checkDocument(p, taskFace);
                return json{{"operations", mFixture.at("operations").value(p.at("layerName"), json::array())}};
            });
        add("trevalis.layer.getAlertInfo", {"string reportID, string layerName"},
            [this](json const& p, auto const& taskFace) {
                auto const reportID = p.at("reportID").get<std::string>();
                // mReportID is empty before a preflight and after any step change. An empty report
                // ID is refused even when the stored one is empty too.
                if (reportID.empty() || reportID != mReportID)
                    fail(taskFace, "Report not found", "Report " + reportID + " not found");
                return json{{"alerts", mAlerts.value(p.at("layerName"), json::array())}};
            });
        add("trevalis.performAction", {"string documentID, string actionInstanceID"},
            [this](json const& p, auto const& taskFace) {
                checkDocument(p, taskFace);
                auto const instanceID = p.at("actionInstanceID").get<std::string>();
                // An operation's instance ID succeeds without touching the alerts.
                if (isOperation(instanceID)) return json::object();
                if (!removeAlertOffering("actions", instanceID))
                    fail(taskFace, "Action not found", "Action " + instanceID + " not found");
                // No model is pushed here, so a page sees the new ratings only when it asks for
                // them again.
                rate();
                return json::object();
            });
        add("trevalis.performAllActions", {"string documentID"}, [this](json const& p, auto const& taskFace) {
            checkDocument(p, taskFace);
            if (mReportID.empty()) fail(taskFace, "Report not found", "No Report found in document " + documentID());
            // The report ID stays. rate then gives no layer a severity and sets the overall
            // severity to "Ok".
            mAlerts = json::object();
            rate();
            return json::object();
        });
        add("trevalis.performSelector", {"string documentID, string selectorInstanceID"},
            [this](json const& p, auto const& taskFace) {
                checkDocument(p, taskFace);
                auto const instanceID = p.at("selectorInstanceID").get<std::string>();
                // A selector succeeds only while a current alert offers it and the fixture does
                // not list it as stale. Even then it changes nothing.
                if (!offers("selectors", instanceID) || isStale(instanceID))
                    fail(taskFace, "Selector not found", "Selector " + instanceID + " not found");
                return json::object();
            });
    }

    // ---- The fixture document

    json& model(std::string const& dialogID, SystemCore::TaskFace const& taskFace)
    {
        // It returns a reference to the member, so changes made through it stay in the model.
        if (dialogID == kLayersDialog) return mLayers;
        if (dialogID == kObjectsDialog) return mObjects;
        fail(taskFace, "Dialog not found", "Dialog " + dialogID + " not found");
    }

    void checkDocument(json const& parameters, SystemCore::TaskFace const& taskFace) const
    {
        auto const id = parameters.at("documentID").get<std::string>();
        if (id != documentID()) fail(taskFace, "Document not found", "Document " + id + " not found");
    }

    json definition(std::string const& group, std::string const& type) const
    {
        auto const& catalogue = mFixture.at("catalogue");
        // null means not found, which callers test with is_null().
        if (!catalogue.contains(group) || !catalogue.at(group).contains(type)) return nullptr;
        // It returns a copy of the catalogue entry with its own group and type added; the fixture
        // is not changed.
        json info = catalogue.at(group).at(type);
        info["group"] = group;
        info["type"] = type;
        return info;
    }

    // It returns the first type, in key order, whose definition sets defaultType. With none it
    // returns "", for which definition() finds nothing, so fitColorant then drops the colorant.
    std::string defaultType(std::string const& group) const
    {
        auto const definitions = mFixture.at("catalogue").value(group, json::object());
        for (auto const& [type, info] : definitions.items())
            if (info.value("defaultType", false)) return type;
        return "";
    }

    // A step's colorant as the windows keep it: only where the definition has one, taken from it when empty.
    void fitColorant(json& step) const
    {
        auto const info = definition(step.value("group", ""), step.value("type", ""));
        if (info.is_null() || !info.contains("colorant"))
            step.erase("colorant");
        else if (step.value("colorant", "").empty())
            step["colorant"] = info.at("colorant");
    }

    bool changeLayer(std::string const& change, json const& parameters)
    {
        static std::map<std::string, std::string> const kValues{{"setProcessingStepsGroup", "group"},
                                                                {"setProcessingStepsType", "type"},
                                                                {"setProcessingStepsColorant", "colorant"}};
        auto const value = kValues.find(change);
        // changeDocument and changeSelection are accepted and change nothing; every other unknown
        // change returns false.
        if (value == kValues.end()) return change == "changeDocument" || change == "changeSelection";
        // Only the first layer with the given name changes. A name that matches no layer still
        // returns true, with nothing changed and the report kept.
        for (auto& layer : mLayers.at("layers")) {
            if (layer.at("name") != parameters.at("layerName")) continue;
            auto& step = layer.at("processingSteps");
            step[value->second] = parameters.at(value->second);
            // A new group also resets the type to that group's default type.
            if (value->second == "group") step["type"] = defaultType(step.at("group"));
            fitColorant(step);
            // A changed step makes the preflight report out of date.
            mReportID.clear();
            mAlerts = json::object();
            rate();
            break;
        }
        return true;
    }

    bool changeObjects(json& objects, std::string const& change, json const& parameters) const
    {
        // Every change edits objects["change"]; "current" is only read.
        auto& step = objects.at("change");
        if (change == "setChangeGroup") {
            step["group"] = parameters.at("group");
            step["type"] = defaultType(step.at("group"));
        } else if (change == "setChangeType") {
            step["type"] = parameters.at("type");
        } else if (change == "setChangeColorant") {
            step["colorant"] = parameters.at("colorant");
        } else if (change == "setLinkChangeToCurrent") {
            objects["linkChangeToCurrent"] = parameters.at("link");
            // Linking copies group, type and colorant from the current step. Unlinking only clears
            // the flag and keeps the step as it is.
            if (parameters.at("link") == true)
                for (auto const* key : {"group", "type", "colorant"}) step[key] = objects.at("current").at(key);
        } else {
            return change == "changeDocument" || change == "changeSelection";
        }
        fitColorant(step);
        // The objects model always has a colorant key, unlike layer steps, which lose it when
        // fitColorant drops it.
        if (!step.contains("colorant")) step["colorant"] = "";
        return true;
    }

    // The report's severities in the layer model: the worst alert overall and per layer.
    void rate()
    {
        // Old ratings are erased first, so with no report neither the model nor any layer keeps
        // one.
        mLayers.erase("preflight");
        int worst = 0;
        std::string overall = "Ok";
        for (auto& layer : mLayers.at("layers")) {
            layer.erase("preflight");
            if (mReportID.empty()) continue;
            std::string severity;
            for (auto const& alert : mAlerts.value(layer.at("name"), json::array())) {
                auto const& text = alert.at("severity").get_ref<std::string const&>();
                // Example: alerts Info and then Warning rate the layer "Warning". An unknown
                // severity is kept only while nothing known has been seen, and with rank 0 it
                // never becomes the overall severity.
                if (severity.empty() || severityRank(text) > severityRank(severity)) severity = text;
            }
            if (severity.empty()) continue;
            layer["preflight"] = {{"severity", severity}};
            // The overall severity starts as "Ok" and only moves up: layers rated "Warning" and
            // "Error" make it "Error".
            if (severityRank(severity) > worst) {
                worst = severityRank(severity);
                overall = severity;
            }
        }
        if (!mReportID.empty()) mLayers["preflight"] = {{"reportID", mReportID}, {"severity", overall}};
    }

    bool isOperation(std::string const& instanceID) const
    {
        // This scans every layer's operations, not just one layer's.
        for (auto const& [layer, operations] : mFixture.at("operations").items())
            for (auto const& operation : operations)
                if (operation.at("instanceID") == instanceID) return true;
        return false;
    }

    bool isStale(std::string const& instanceID) const
    {
        auto const& stale = mFixture.at("staleInstanceIDs");
        return std::find(stale.begin(), stale.end(), instanceID) != stale.end();
    }

    // kind is the key that lists an alert's offerings, such as "selectors". An alert without that
    // key makes at() throw.
    bool offers(char const* kind, std::string const& instanceID) const
    {
        for (auto const& [layer, alerts] : mAlerts.items())
            for (auto const& alert : alerts)
                for (auto const& offered : alert.at(kind))
                    if (offered.at("instanceID") == instanceID) return true;
        return false;
    }

    bool removeAlertOffering(char const* kind, std::string const& instanceID)
    {
        for (auto& [layer, alerts] : mAlerts.items()) {
            // The loop returns right after the erase, so the iterator that the erase invalidated
            // is never advanced.
            for (auto alert = alerts.begin(); alert != alerts.end(); ++alert) {
                // The whole alert that offers the action is removed, not just the one offering.
                // Only the first match found is affected.
                for (auto const& offered : alert->at(kind)) {
                    if (offered.at("instanceID") != instanceID) continue;
                    alerts.erase(alert);
                    return true;
                }
            }
        }
        return false;
    }

    // ---- The runtime's side

    void push(char const* extensionID)
    {
        // Any ID other than the layers panel gets the objects model.
        bool const layers = std::string(extensionID) == kLayersPanel;
        // The model is copied into the event data, so the pushed JSON is a snapshot.
        json const pushed{{"dialogID", layers ? kLayersDialog : kObjectsDialog}, {"model", layers ? mLayers : mObjects}};
        json const data{{"event", "modelChanged"}, {"data", pushed}};
        dispatch("com.nimbrel.csxs.events.dialog", "Illustrator-AIPluginCore", extensionID, data.dump());
    }

    static void onCall(csxs::event::Event const* event, void* context)
    {
        auto& self = *static_cast<FakePlugin*>(context);
        // Events from other extensions, or without data, are ignored without an answer.
        if (event->extensionId == nullptr || std::string(event->extensionId) != kAPIExtensionID || !event->data) return;
        // Parsing without exceptions gives a discarded value for bad JSON, and the next check
        // drops it.
        auto const call = json::parse(event->data, nullptr, false);
        if (!call.is_object() || !call.contains("function") || !call.at("function").is_string()) return;
        auto const function = call.at("function").get<std::string>();
        auto const parameters = call.value("parameters", json::object());
        // The call is printed before it runs, so a failing call is still recorded for the test.
        print({{"call", {{"function", function}, {"parameters", parameters}}}});
        // A missing or non-string callID falls back to the function name. The answer carries it in
        // the event's application ID slot.
        auto callID = call.value("callID", json()).is_string() ? call.at("callID").get<std::string>() : "";
        if (callID.empty()) callID = function;
        auto const result = self.mDispatcher.executeFunction(function, parameters, SystemCore::StatusMessage::kWarning);
        dispatch("com.nimbrel.csxs.events.callAPIFunctionResult", callID.c_str(), nullptr, result.dump());
    }

    static void onWindowReady(csxs::event::Event const* event, void* context)
    {
        auto& self = *static_cast<FakePlugin*>(context);
        if (event->extensionId == nullptr) return;
        std::string const extensionID = event->extensionId;
        if (extensionID != kLayersPanel && extensionID != kObjectsPanel) return;
        // insert reports true only for a panel not yet in mOpen. A panel therefore gets its model
        // on its first ready event, and again only after an unload removes it.
        if (self.mOpen.insert(extensionID).second)
            self.push(extensionID == kLayersPanel ? kLayersPanel : kObjectsPanel);
    }

    static void onUnloaded(csxs::event::Event const* event, void* context)
    {
        auto& self = *static_cast<FakePlugin*>(context);
        // Example: data "<ExtensionUnloadedEvent><Id>P</Id>…" removes "P". Without the opening
        // tag, find("</Id>", npos) also fails, so nothing is removed.
        std::string const data = event->data ? event->data : "";
        std::string const open = "<ExtensionUnloadedEvent><Id>";
        auto const begin = data.find(open);
        auto const end = data.find("</Id>", begin);
        if (begin != std::string::npos && end != std::string::npos)
            self.mOpen.erase(data.substr(begin + open.size(), end - begin - open.size()));
    }

    // After construction this is only read; every change goes to the models, the alerts or the
    // report ID.
    json mFixture;
    json mLayers;
    json mObjects;
    json mAlerts = json::object(); // layer name to the alerts of the current report
    // Empty means there is no current report.
    std::string mReportID;
    std::set<std::string> mOpen; // panels that have reported ready since they were opened
    ExtenderCore::Dispatcher mDispatcher;
};

} // namespace

int main(int argc, char** argv)
{
    // A wrong argument count exits with 2; any exception during start-up or serving exits with 1.
    if (argc != 3) {
        std::cerr << "usage: PanelTestServer PANELS_FOLDER FIXTURE.json\n";
        return 2;
    }
    try {
        // An unreadable file makes json::parse throw, which the catch below reports.
        std::ifstream stream(argv[2]);
        auto fixture = json::parse(stream);
        HostSim::PanelRuntime::get().readManifests(argv[1]);
        // The plug-in is built before the bridge, so its listeners exist before any page can load.
        // It is destroyed after the bridge.
        FakePlugin plugin(std::move(fixture));
        HostSim::BrowserBridge bridge(HostSim::BrowserBridge::optionsForPanels(argv[1]));
        print({{"listening",
                {{"origin", bridge.getOrigin()}, {"token", bridge.getToken()}, {"pages", bridge.getPageURLs()}}}});
        // The thread uses the bridge by reference. That is allowed because the thread is joined
        // before the bridge leaves scope.
        std::thread input([&bridge] {
            std::string line;
            while (std::getline(std::cin, line) && line != "quit") {}
            // Stopping the bridge ends run() on the main thread, whether input ended or "quit" was
            // read.
            bridge.stop();
        });
        bridge.run();
        input.join();
    } catch (std::exception const& error) {
        std::cerr << "PanelTestServer: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
