// The controller of the plug-in's API extension ("com.nimbrel.illustrator." + plug-in name + ".api"): serves
// the panels' function calls through a Dispatcher filled with the plug-in's function groups, and passes panel
// events on to the dispatcher's events.
// A call event ("com.nimbrel.csxs.events.callAPIFunction") addressed to this extension whose data is the JSON
// text of an object is answered exactly once, before the listener returns, with
// "com.nimbrel.csxs.events.callAPIFunctionResult": the call ID (unchanged) as application ID and the compact
// JSON text of the result as data; every panel's listener receives it and each takes only its own call ID.
// Events for other extensions, without data, or whose data is not a JSON object get no answer. A call whose
// "function" is not a text is answered with a failed result when it names a call ID, else not at all. Data that
// nests its arrays and objects deeper than kDeepestData counts as no JSON object: it is refused before it is
// parsed, since taking such a value apart, copying or printing it recurses once per level.
// Ownership: the plug-in owns the controller; the controller owns its dispatcher, which is made anew (and
// filled by populateDispatcher) every time the listeners are registered. No exception leaves a listener.
// Host main thread only.
#pragma once

#include "AIPluginCore/CEPExtensionController.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace Nimbrel::ExtenderCore {
class Dispatcher;
}

namespace Nimbrel::AIPluginCore {

class HostedAPI : public CEPExtensionController {
public:
    explicit HostedAPI(Plugin& plugin);
    ~HostedAPI() override;

    // Makes a new dispatcher, fills it, and adds the listeners for "com.nimbrel.csxs.events.callAPIFunction" and
    // "com.nimbrel.csxs.events.sendAPIEvent" (both tried); answers the second's code when it failed, else the
    // first's.
    PlugPlugErrorCode registerCSXSEventListeners() override;
    // Removes both listeners, answering by the same rule; the dispatcher stays.
    PlugPlugErrorCode removeEventListeners() override;
    // Adds the plug-in's function groups to a new dispatcher.
    virtual void populateDispatcher(std::string const& extensionID, ExtenderCore::Dispatcher& dispatcher) = 0;

    // How deep the arrays and objects of a call's or a panel event's data may nest; the outermost is level 1.
    static constexpr int kDeepestData = 100;

    // Runs the call {"function", "callID", "parameters"} and sends its result: the call ID is "callID" when it
    // is a non-empty text, else the function name; missing parameters are an empty object.
    void callAPIFunction(nlohmann::json const& call);
    // Answers a call whose data is not JSON text of an object (or nests too deep) with a failed result that says
    // which, when a call ID can be read from the text (a non-empty string under "callID"); logs it at WARN,
    // unanswered, when none can.
    void refuseUnreadableCall(std::string const& data);
    // Runs the panel event {"event", "parameters"} with a task face whose messages are discarded; sends nothing.
    void callAPIEvent(nlohmann::json const& event);
    // Sends the panel event {"event", "parameters"} ("com.nimbrel.csxs.events.sendAPIEvent", application ID
    // "Nimbrel-Event") to the panels.
    void sendEvent(std::string const& event, nlohmann::json const& parameters);

    // The current dispatcher; null before the first registration.
    ExtenderCore::Dispatcher* getDispatcher() const { return mDispatcher.get(); }

private:
    // Sends the result of one call.
    void sendResult(std::string const& callID, nlohmann::json const& result);

    std::unique_ptr<ExtenderCore::Dispatcher> mDispatcher;
};

} // namespace Nimbrel::AIPluginCore
