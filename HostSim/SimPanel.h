// A stand-in for one panel page, for tests: it speaks the plug-in's panel protocol through the simulated
// panel runtime (PanelRuntime.h) as a page of the given extension would.
// It reports the window ready or loaded, calls panel functions on the plug-in's API extension with call IDs of
// its own (function name, "_", a random token of this panel, "_", a counter from 1), and keeps every call
// result and every model push it receives. The runtime delivers a result to every listener of its type, so
// each SimPanel sees the results of all panels and tells its own by the call ID.
// Registers its two listeners on construction and removes them on destruction; main thread only. Its
// listeners never throw: text that is not JSON is kept as a discarded value.
#pragma once

#include "HostSDK/PlugPlugEvent.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace Nimbrel::HostSim {

class SimPanel {
public:
    // One callAPIFunctionResult event as it arrived.
    struct Result {
        std::optional<std::string> callID; // the event's application ID
        std::optional<std::string> data;
    };

    SimPanel(std::string extensionID, std::string apiExtensionID);
    ~SimPanel();
    SimPanel(SimPanel const&) = delete;
    SimPanel& operator=(SimPanel const&) = delete;

    std::string const& getExtensionID() const { return mExtensionID; }

    // Sends "com.nimbrel.csxs.events.WindowReady" (or "...WindowLoaded") for this extension and pumps.
    void ready();
    void loaded();

    // Sends "com.nimbrel.csxs.events.callAPIFunction" to the API extension with
    // {"function", "callID", "parameters"} and answers the call ID; does not pump.
    std::string send(std::string const& function, nlohmann::json const& parameters);
    // Sends the call event with exactly this data (null when absent) and extension ID; does not pump.
    void sendData(std::optional<std::string> const& data);
    void sendData(std::optional<std::string> const& data, char const* extensionID);
    // send, then pump until the queue is empty; the parsed result of this call, or nothing when none arrived.
    std::optional<nlohmann::json> call(std::string const& function, nlohmann::json const& parameters);

    // The parsed data of the first result for `callID`, or nothing.
    std::optional<nlohmann::json> result(std::string const& callID) const;
    // How many results arrived for `callID`.
    std::size_t countResults(std::string const& callID) const;
    // Every result event received, in order.
    std::vector<Result> const& results() const { return mResults; }
    // The data of every "com.nimbrel.csxs.events.dialog" event addressed to this extension, parsed, in order.
    std::vector<nlohmann::json> const& models() const { return mModels; }

private:
    static void onResult(csxs::event::Event const* event, void* context);
    static void onDialog(csxs::event::Event const* event, void* context);

    std::string mExtensionID;
    std::string mAPIExtensionID;
    std::string mToken;
    unsigned long mCallCount = 0;
    std::vector<Result> mResults;
    std::vector<nlohmann::json> mModels;
};

} // namespace Nimbrel::HostSim
