// Trivial panel calls per second, three ways in the same run:
// - DispatcherAlone: the dispatcher runs the call (the baseline);
// - RuntimeAlone: the simulated panel runtime carries a call event to a listener that answers at once with a
//   fixed result event, which the runtime carries back to the page's listener (the runtime's own share);
// - RoundTripThroughTheRuntime: the whole road, the plug-in's listener with its application context pushed
//   in the simulated host, parsing the call, the dispatcher, and the compact result text.
// At the end each is printed as a ratio against the dispatcher alone.
#include "AIPluginCore/HostedAPI.h"
#include "AIPluginCore/Plugin.h"
#include "ExtenderCore/Dispatcher.h"
#include "ExtenderCore/Function.h"
#include "ExtenderCore/Group.h"
#include "HostSim/Host.h"
#include "HostSim/LoadedPlugin.h"
#include "HostSim/PanelRuntime.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <unistd.h>

extern "C" ASErr PluginMain(char* caller, char* selector, void* message);

using namespace Nimbrel;
using nlohmann::json;

namespace {

constexpr char kAPIExtensionID[] = "com.nimbrel.illustrator.NimbrelBench.api";

// bench.echo: answers the document ID it was given.
class Echo : public ExtenderCore::Function {
public:
    Echo() : Function("echo", "Answers the document ID it was given.") { addSignature("string documentID", ""); }
    json execute(json const& parameters, ExtenderCore::Dispatcher const& dispatcher,
                 SystemCore::TaskFace const& taskFace) override
    {
        checkParameters(parameters, dispatcher, taskFace);
        return json{{"documentID", getStringParameter(parameters, "documentID")}};
    }
};

class BenchAPI : public AIPluginCore::HostedAPI {
public:
    using HostedAPI::HostedAPI;
    void populateDispatcher(std::string const&, ExtenderCore::Dispatcher& dispatcher) override
    {
        auto group = std::make_unique<ExtenderCore::Group>("bench");
        group->addFunction(std::make_unique<Echo>());
        dispatcher.addGroup(std::move(group));
    }
};

class BenchPlugin : public AIPluginCore::Plugin {
public:
    explicit BenchPlugin(SPMessageData const& messageData) : Plugin(messageData) { setName("NimbrelBench"); }
    ASErr startupPlugin(SPInterfaceMessage const& message) override
    {
        if (ASErr error = Plugin::startupPlugin(message)) return error;
        setHostedAPI(std::make_shared<BenchAPI>(*this));
        return kNoErr;
    }
};

// The simulated host with the plug-in started and its panel API listening.
class StartedPlugin {
public:
    StartedPlugin()
    {
        HostSim::PanelRuntime::get().reset();
        std::filesystem::create_directories(mBundle / "Contents" / "Resources");
        mPlugin.startup();
    }
    ~StartedPlugin()
    {
        mPlugin.shutdown();
        HostSim::PanelRuntime::get().reset();
        std::filesystem::remove_all(mBundle.parent_path());
    }

    ExtenderCore::Dispatcher const* dispatcher() const
    {
        auto const* plugin = static_cast<AIPluginCore::Plugin*>(mPlugin.getGlobals());
        return plugin && plugin->getHostedAPI() ? plugin->getHostedAPI()->getDispatcher() : nullptr;
    }

    HostSim::Host host;

private:
    std::filesystem::path mBundle =
        std::filesystem::temp_directory_path() / ("nimbrel-bench-" + std::to_string(::getpid())) / "NimbrelBench.aip";
    HostSim::LoadedPlugin& mPlugin = host.loadPlugin("NimbrelBench", PluginMain, mBundle);
};

// The page's side: keeps the last result it received.
struct Page {
    std::string lastCallID;
    std::string lastData;

    static void onResult(csxs::event::Event const* event, void* context)
    {
        auto& page = *static_cast<Page*>(context);
        if (event->appId != nullptr && event->data != nullptr) {
            page.lastCallID = event->appId;
            page.lastData = event->data;
        }
    }
};

json const kParameters{{"documentID", "doc-1"}};

void DispatcherAlone(benchmark::State& state)
{
    StartedPlugin started;
    auto const* dispatcher = started.dispatcher();
    if (dispatcher == nullptr) return state.SkipWithError("the panel API did not start");
    for (auto _ : state) {
        auto result = dispatcher->executeFunction("bench.echo", kParameters, SystemCore::StatusMessage::kWarning);
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations());
}

// What a page sends: a call ID of its own and the call as JSON text.
std::string callText(std::string const& callID)
{
    return R"({"callID":")" + callID + R"(","function":"bench.echo","parameters":{"documentID":"doc-1"}})";
}

// Answers every call event at once with a fixed result for the call ID "bench".
void answerAtOnce(csxs::event::Event const*, void*)
{
    static char const kResult[] = R"({"documentID":"doc-1","success":true})";
    csxs::event::Event const result{"com.nimbrel.csxs.events.callAPIFunctionResult", 1, "bench", nullptr, kResult};
    HostSim::PanelRuntime::get().dispatchEvent(&result);
}

void RuntimeAlone(benchmark::State& state)
{
    auto& runtime = HostSim::PanelRuntime::get();
    runtime.reset();
    Page page;
    runtime.addEventListener("com.nimbrel.csxs.events.callAPIFunctionResult", &Page::onResult, &page);
    runtime.addEventListener("com.nimbrel.csxs.events.callAPIFunction", &answerAtOnce, nullptr);
    std::string const data = callText("bench");
    std::uint64_t count = 0;
    for (auto _ : state) {
        csxs::event::Event const call{"com.nimbrel.csxs.events.callAPIFunction", 1, "ILST", kAPIExtensionID,
                                      data.c_str()};
        runtime.dispatchEvent(&call);
        runtime.pump();
        if ((++count & 0xFFF) == 0) runtime.clearDispatchLog();
    }
    benchmark::DoNotOptimize(page.lastData);
    if (page.lastCallID != "bench") state.SkipWithError("no answer arrived");
    state.SetItemsProcessed(state.iterations());
    runtime.reset();
}

void RoundTripThroughTheRuntime(benchmark::State& state)
{
    StartedPlugin started;
    auto& runtime = HostSim::PanelRuntime::get();
    Page page;
    runtime.addEventListener("com.nimbrel.csxs.events.callAPIFunctionResult", &Page::onResult, &page);
    std::uint64_t count = 0;
    for (auto _ : state) {
        std::string const callID = "bench.echo_0123456789abcdef_" + std::to_string(++count);
        std::string const data = callText(callID);
        csxs::event::Event const call{"com.nimbrel.csxs.events.callAPIFunction", 1, "ILST", kAPIExtensionID,
                                      data.c_str()};
        runtime.dispatchEvent(&call);
        runtime.pump();
        if (page.lastCallID != callID) return state.SkipWithError("a call was not answered");
        // The runtime's log of events and the host's record of calls are for tests; they are no part of a call.
        if ((count & 0xFFF) == 0) {
            runtime.clearDispatchLog();
            started.host.clearCalls();
        }
    }
    benchmark::DoNotOptimize(page.lastData);
    state.SetItemsProcessed(state.iterations());
    runtime.removeEventListener("com.nimbrel.csxs.events.callAPIFunctionResult", &Page::onResult, &page);
}

BENCHMARK(DispatcherAlone);
BENCHMARK(RuntimeAlone);
BENCHMARK(RoundTripThroughTheRuntime);

// Prints the cost per call of each against the dispatcher's at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(std::vector<Run> const& runs) override
    {
        for (Run const& run : runs)
            if (!run.error_occurred && run.iterations > 0)
                mNanoseconds[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        auto const baseline = mNanoseconds.find("DispatcherAlone");
        if (baseline == mNanoseconds.end()) return;
        for (auto const& [name, nanoseconds] : mNanoseconds)
            std::printf("%s: %.0f ns per call, %.2f x the dispatcher alone\n", name.c_str(), nanoseconds,
                        nanoseconds / baseline->second);
    }

private:
    std::map<std::string, double> mNanoseconds;
};

} // namespace

namespace Nimbrel::AIPluginCore {

Plugin* allocatePlugin(SPMessageData const& messageData) { return new BenchPlugin(messageData); }

} // namespace Nimbrel::AIPluginCore

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
