/*
 * Simulates a browser panel that talks to the plugin only through the panel runtime's event
 * dispatch. It sends call events whose JSON data holds a function name, a per-panel call ID and
 * parameters. It collects the result and dialog events that the runtime hands back to its
 * listeners. The constructor registers both listeners with `this` as context and the destructor
 * removes them, so the object must stay alive across any pump that could deliver to it. `call`
 * sends, pumps and looks the answer up, while `send` leaves pumping to the caller; results and
 * dialog models only accumulate.
 */
#include "HostSim/SimPanel.h"

#include "HostSim/PanelRuntime.h"

#include <cstdio>
#include <random>
#include <stdexcept>
#include <utility>

namespace Nimbrel::HostSim {
namespace {

constexpr char kCallType[] = "com.nimbrel.csxs.events.callAPIFunction";
constexpr char kResultType[] = "com.nimbrel.csxs.events.callAPIFunctionResult";
constexpr char kDialogType[] = "com.nimbrel.csxs.events.dialog";

// Produces 16 hex digits from two 32-bit draws; the buffer has 17 chars to leave room for the NUL.
// The token keeps the call IDs of separate panels apart.
std::string randomToken()
{
    std::random_device source;
    char text[17];
    std::snprintf(text, sizeof text, "%08x%08x", static_cast<unsigned>(source()), static_cast<unsigned>(source()));
    return text;
}

void dispatch(PanelEvent const& event)
{
    auto const record = event.view();
    // Any code other than success becomes an exception, so callers never see a silently dropped
    // event.
    if (PanelRuntime::get().dispatchEvent(&record) != kPlugPlugErrorCode_success)
        throw std::runtime_error("the panel runtime refused an event of the simulated panel");
}

void sendWindowEvent(char const* type, std::string const& extensionID)
{
    PanelEvent event;
    event.type = type;
    event.appId = "ILST";
    event.extensionId = extensionID;
    dispatch(event);
    // Window events are pumped at once, so listeners have run before ready() or loaded() returns.
    PanelRuntime::get().pump();
}

} // namespace

SimPanel::SimPanel(std::string extensionID, std::string apiExtensionID)
    : mExtensionID(std::move(extensionID)), mAPIExtensionID(std::move(apiExtensionID)), mToken(randomToken())
{
    auto& runtime = PanelRuntime::get();
    runtime.addEventListener(kResultType, &SimPanel::onResult, this);
    runtime.addEventListener(kDialogType, &SimPanel::onDialog, this);
}

SimPanel::~SimPanel()
{
    auto& runtime = PanelRuntime::get();
    runtime.removeEventListener(kResultType, &SimPanel::onResult, this);
    runtime.removeEventListener(kDialogType, &SimPanel::onDialog, this);
}

void SimPanel::ready()
{
    sendWindowEvent("com.nimbrel.csxs.events.WindowReady", mExtensionID);
}

void SimPanel::loaded()
{
    sendWindowEvent("com.nimbrel.csxs.events.WindowLoaded", mExtensionID);
}

std::string SimPanel::send(std::string const& function, nlohmann::json const& parameters)
{
    // The count is pre-incremented, so IDs start at 1; for example "getX" gives "getX_<token>_1",
    // then "getX_<token>_2".
    auto callID = function + "_" + mToken + "_" + std::to_string(++mCallCount);
    nlohmann::json const call{{"function", function}, {"callID", callID}, {"parameters", parameters}};
    sendData(call.dump());
    return callID;
}

void SimPanel::sendData(std::optional<std::string> const& data)
{
    // Calls are addressed to the API extension ID, not to the panel's own ID.
    sendData(data, mAPIExtensionID.c_str());
}

void SimPanel::sendData(std::optional<std::string> const& data, char const* extensionID)
{
    PanelEvent event;
    event.type = kCallType;
    event.appId = "ILST";
    // A null extension ID leaves the event's extensionId unset.
    if (extensionID) event.extensionId = extensionID;
    event.data = data;
    dispatch(event);
}

std::optional<nlohmann::json> SimPanel::call(std::string const& function, nlohmann::json const& parameters)
{
    auto const callID = send(function, parameters);
    // If no answer arrived during this pump, result() returns nullopt.
    PanelRuntime::get().pump();
    return result(callID);
}

std::optional<nlohmann::json> SimPanel::result(std::string const& callID) const
{
    // The first stored result with the ID is answered; countResults shows duplicates. A missing or
    // unparsable payload gives a discarded JSON value, which is distinct from nullopt (no result
    // at all).
    for (auto const& received : mResults) {
        if (received.callID != callID) continue;
        if (!received.data) return nlohmann::json(nlohmann::json::value_t::discarded);
        return nlohmann::json::parse(*received.data, nullptr, false);
    }
    return std::nullopt;
}

std::size_t SimPanel::countResults(std::string const& callID) const
{
    std::size_t count = 0;
    for (auto const& received : mResults)
        if (received.callID == callID) ++count;
    return count;
}

void SimPanel::onResult(csxs::event::Event const* event, void* context)
{
    auto& panel = *static_cast<SimPanel*>(context);
    Result received;
    // The result event carries the call ID in its appId field, not in extensionId.
    if (event->appId) received.callID = event->appId;
    if (event->data) received.data = event->data;
    panel.mResults.push_back(std::move(received));
}

void SimPanel::onDialog(csxs::event::Event const* event, void* context)
{
    auto& panel = *static_cast<SimPanel*>(context);
    // Dialog events for other extensions are ignored; a missing or unparsable payload is stored as
    // a discarded JSON value.
    if (event->extensionId == nullptr || panel.mExtensionID != event->extensionId) return;
    panel.mModels.push_back(event->data ? nlohmann::json::parse(event->data, nullptr, false)
                                        : nlohmann::json(nlohmann::json::value_t::discarded));
}

} // namespace Nimbrel::HostSim
