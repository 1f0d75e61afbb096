/*
 * Connects panels to the plug-in's functions through CEP events. registerCSXSEventListeners fills
 * a Dispatcher and then listens for function calls and panel events. The handlers parse the event
 * data into a JSON object and pass it to callAPIFunction or callAPIEvent, and each function call
 * is answered with a result event addressed by its call ID. Text that cannot be read is answered
 * with a failure only when a call ID can still be found in it. Without a dispatcher, calls are
 * answered with a failure and events are dropped.
 */
#include "AIPluginCore/HostedAPI.h"

#include "AIPluginCore/CEPEvents.h"
#include "AIPluginCore/Logging.h"
#include "AIPluginCore/Plugin.h"
#include "AIPluginCore/private/ListenerGuard.h"
#include "ExtenderCore/Dispatcher.h"
#include "ExtenderCore/Exceptions.h"
#include "HostSDK/AppContext.h"
#include "HostSDK/SDKPlugPlug.h"
#include "SystemCore/JSONFile.h"
#include "SystemCore/TaskFace.h"

#include <log4cxx/logger.h>

#include <cstring>
#include <optional>
#include <string>
#include <utility>

namespace Nimbrel::AIPluginCore {
namespace {

// For example, failure("x") is {"error": "x", "success": false}.
nlohmann::json failure(std::string const& error)
{
    return nlohmann::json{{"error", error}, {"success", false}};
}

// The JSON object in an event's data, or a discarded value; also for data nested deeper than
// HostedAPI::kDeepestData, which is refused before it is parsed.
nlohmann::json parseObject(char const* data)
{
    // The depth is checked on the raw text, so overly nested data is never handed to the parser.
    if (SystemCore::JSON::nestsDeeperThan(data, HostedAPI::kDeepestData))
        return nlohmann::json(nlohmann::json::value_t::discarded);
    // Parsing without exceptions yields a discarded value on bad text; valid JSON that is not an
    // object, such as [1], is also turned into discarded.
    auto value = nlohmann::json::parse(data, nullptr, false);
    return value.is_object() ? value : nlohmann::json(nlohmann::json::value_t::discarded);
}

// The call ID written in the text of a call that is not JSON (cut short, say): the text of the first "callID"
// member when it is a JSON string that is not empty.
std::optional<std::string> readableCallID(std::string const& data)
{
    // For example, the truncated text {"callID" : "c7", "function": gives "c7"; a first "callID"
    // not followed by a colon and a string gives nothing, even if a later one would.
    static std::string const kKey = "\"callID\"";
    auto at = data.find(kKey);
    if (at == std::string::npos) return std::nullopt;
    at = data.find_first_not_of(" \t\r\n", at + kKey.size());
    if (at == std::string::npos || data[at] != ':') return std::nullopt;
    at = data.find_first_not_of(" \t\r\n", at + 1);
    if (at == std::string::npos || data[at] != '"') return std::nullopt;
    std::size_t end = at + 1;
    while (end < data.size() && data[end] != '"') end += data[end] == '\\' ? 2 : 1;
    // Reached when no closing quote follows, which answers nothing.
    if (end >= data.size()) return std::nullopt;
    // The quoted slice is parsed as a JSON string so escapes are decoded: "a\"b" gives a"b.
    auto const text = nlohmann::json::parse(data.substr(at, end - at + 1), nullptr, false);
    if (!text.is_string() || text.get_ref<std::string const&>().empty()) return std::nullopt;
    return text.get<std::string>();
}

void handleCallAPIFunction(csxs::event::Event const* event, void* context)
{
    runListener("handleCallAPIFunction", [&] {
        // Events without data carry no call and are ignored.
        if (event == nullptr || event->data == nullptr) return;
        auto& api = *static_cast<HostedAPI*>(context);
        // Calls addressed to other extensions are left for them.
        if (!api.isAddressedTo(event->extensionId)) return;
        // Lives until the end of the handler, so the whole call runs inside the plug-in's host
        // context.
        AppContext const appContext(api.getPlugin().getPluginRef());
        auto const call = parseObject(event->data);
        if (call.is_discarded()) {
            api.refuseUnreadableCall(event->data);
            return;
        }
        api.callAPIFunction(call);
    });
}

void handleSendAPIEvent(csxs::event::Event const* event, void* context)
{
    runListener("handleSendAPIEvent", [&] {
        // Only events from kAPIEventAppID are accepted. Unreadable events are dropped without a
        // reply, since events have no answer.
        if (event == nullptr || event->data == nullptr || event->appId == nullptr ||
            std::strcmp(event->appId, kAPIEventAppID) != 0)
            return;
        auto& api = *static_cast<HostedAPI*>(context);
        AppContext const appContext(api.getPlugin().getPluginRef());
        auto const panelEvent = parseObject(event->data);
        if (!panelEvent.is_discarded()) api.callAPIEvent(panelEvent);
    });
}

// The answer of two listener operations: the second's failure, else the first's code.
PlugPlugErrorCode either(PlugPlugErrorCode first, PlugPlugErrorCode second)
{
    // For example, if the first fails and the second succeeds, the first's code is returned; if
    // both fail, the second's is returned.
    return second != kPlugPlugErrorCode_success ? second : first;
}

} // namespace

HostedAPI::HostedAPI(Plugin& plugin) : CEPExtensionController(plugin, makeAPIExtensionID(plugin.getName())) {}

HostedAPI::~HostedAPI() = default;

PlugPlugErrorCode HostedAPI::registerCSXSEventListeners()
{
    auto dispatcher = std::make_unique<ExtenderCore::Dispatcher>();
    // The dispatcher is filled before it is published and before any listener exists, so the first
    // call to arrive finds every function.
    populateDispatcher(getExtensionID(), *dispatcher);
    mDispatcher = std::move(dispatcher);
    // Both listeners are added even when the first fails; either reports the combined result.
    PlugPlugErrorCode const call = getRuntime().addEventListener(kCallAPIFunctionEventType, &handleCallAPIFunction, this);
    PlugPlugErrorCode const event = getRuntime().addEventListener(kSendAPIEventEventType, &handleSendAPIEvent, this);
    return either(call, event);
}

PlugPlugErrorCode HostedAPI::removeEventListeners()
{
    // Removes the same two handler and context pairs that registerCSXSEventListeners added.
    PlugPlugErrorCode const call =
        getRuntime().removeEventListener(kCallAPIFunctionEventType, &handleCallAPIFunction, this);
    PlugPlugErrorCode const event = getRuntime().removeEventListener(kSendAPIEventEventType, &handleSendAPIEvent, this);
    return either(call, event);
}

void HostedAPI::callAPIFunction(nlohmann::json const& call)
{
    auto const function = call.find("function");
    auto const callID = call.find("callID");
    // A callID that is missing or not a string counts as none.
    std::string answerTo = callID != call.end() && callID->is_string() ? callID->get<std::string>() : std::string();
    if (function == call.end() || !function->is_string()) {
        // Without a function name there is nothing to run; a call that can be answered learns why.
        NIMBREL_LOG_ERROR(getLogger(), "a panel call without a function name: " << toEventData(call));
        // A call with no usable call ID is only logged, because there is no address to answer.
        if (!answerTo.empty()) sendResult(answerTo, failure(ExtenderCore::Exceptions::ParameterError("function").what()));
        return;
    }
    std::string const& name = function->get_ref<std::string const&>();
    // Without a call ID, the answer is addressed to the function's name: {"function": "localize"}
    // is answered on "localize".
    if (answerTo.empty()) answerTo = name;

    nlohmann::json result;
    try {
        auto const parameters = call.find("parameters");
        // Thrown inside the try so the caller still receives a failure answer.
        if (!mDispatcher) throw ExtenderCore::Exceptions::ExecutionFailure("no functions are registered");
        result = mDispatcher->executeFunction(name, parameters != call.end() ? *parameters : nlohmann::json::object(),
                                              SystemCore::StatusMessage::kWarning);
    } catch (...) {
        NIMBREL_LOG_ERROR(getLogger(), "panel call " << answerTo << " failed: " << describeCurrentException());
        result = failure(describeCurrentException());
    }
    sendResult(answerTo, result);
}

void HostedAPI::refuseUnreadableCall(std::string const& data)
{
    // The depth is tested again only to choose which reason the failure reports.
    bool const tooDeep = SystemCore::JSON::nestsDeeperThan(data, kDeepestData);
    std::string const why = tooDeep ? "the call nests deeper than " + std::to_string(kDeepestData) + " levels"
                                    : std::string("the call is no JSON object");
    if (auto const callID = readableCallID(data)) {
        NIMBREL_LOG_ERROR(getLogger(), "panel call " << *callID << ": " << why);
        sendResult(*callID, failure(why));
    } else {
        NIMBREL_LOG_WARN(getLogger(), "a panel call that is no JSON object and names no call ID is not answered");
    }
}

void HostedAPI::callAPIEvent(nlohmann::json const& event)
{
    auto const name = event.find("event");
    if (name == event.end() || !name->is_string()) {
        NIMBREL_LOG_ERROR(getLogger(), "a panel event without an event name: " << toEventData(event));
        return;
    }
    // Unlike calls, events have no answer, so without a dispatcher they are dropped silently.
    if (!mDispatcher) return;
    auto const parameters = event.find("parameters");
    mDispatcher->executeEvent(name->get<std::string>(),
                              parameters != event.end() ? *parameters : nlohmann::json::object(),
                              SystemCore::TaskFace());
}

void HostedAPI::sendEvent(std::string const& event, nlohmann::json const& parameters)
{
    // Same {"event", "parameters"} shape that callAPIEvent reads.
    std::string const data = toEventData(nlohmann::json{{"event", event}, {"parameters", parameters}});
    csxs::event::Event const record{kSendAPIEventEventType, csxs::event::kEventScope_Application, kAPIEventAppID,
                                    nullptr, data.c_str()};
    getRuntime().dispatchEvent(record);
}

void HostedAPI::sendResult(std::string const& callID, nlohmann::json const& result)
{
    std::string const data = toEventData(result);
    // The call ID travels in the event's appId field, which lets the panel match the answer to its
    // call; the data string outlives dispatchEvent.
    csxs::event::Event const record{kCallAPIFunctionResultEventType, csxs::event::kEventScope_Application,
                                    callID.c_str(), nullptr, data.c_str()};
    getRuntime().dispatchEvent(record);
}

} // namespace Nimbrel::AIPluginCore
