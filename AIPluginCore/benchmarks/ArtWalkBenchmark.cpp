// A check-and-act walk with the paint-style checker over generated documents of 10,000, 100,000 and
// 1,000,000 painted paths (ten layers of groups of 100 paths each), in the simulated host. The cost per
// object is reported for each size and, at the end, as a ratio against the 10,000-object walk of the same
// run: a walk that grows linearly keeps the ratio near 1.
#include "AIPluginCore/AllPaintStylesChecker.h"
#include "AIPluginCore/ArtEnumerator.h"
#include "AIPluginCore/CheckAndActArtVisitor.h"
#include "AIPluginCore/SuitesManager.h"
#include "HostSDK/SPBasicSuite.h"
#include "HostSim/Documents.h"
#include "HostSim/Host.h"
#include "HostSim/LoadedPlugin.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>

using namespace Nimbrel;
using namespace Nimbrel::AIPluginCore::Visitors;

namespace {

constexpr std::int64_t kBaseline = 10000;

ASErr quietPlugin(char*, char*, void*) { return kNoErr; }

// Counts the paints the walk hands over, so that nothing is optimised away.
class CountPaints : public Actors::ArtActor {
public:
    explicit CountPaints(std::int64_t& count) : mCount(count) {}
    void actOnFillStyle(AIFillStyle&, bool&) override { ++mCount; }
    void actOnStrokeStyle(AIStrokeStyle&, bool&) override { ++mCount; }

private:
    std::int64_t& mCount;
};

// The host, with the plug-in's suites held, and one document of `objects` painted paths.
class GeneratedDocument {
public:
    explicit GeneratedDocument(std::int64_t objects)
    {
        sSPBasic = host.basicSuite();
        AIPluginCore::SuitesManager::sAcquiredCount = 0;
        suites = std::make_unique<AIPluginCore::SuitesManager>();
        suites->initializeRefCount();

        HostSim::Documents& documents = host.service<HostSim::Documents>();
        HostSim::Handle const document = documents.newDocument();
        std::int64_t const perLayer = objects / 10;
        for (int l = 0; l < 10; ++l) {
            HostSim::Handle layer = 0;
            HostSim::Handle layerGroup = 0;
            documents.insertLayer(document, 0, kAIPlaceBelowAll, layer);
            documents.firstArtOfLayer(layer, layerGroup);
            for (std::int64_t made = 0; made < perLayer; made += 100) {
                HostSim::Handle group = 0;
                documents.newArt(kAIGroupArt, kAIPlaceInsideOnBottom, layerGroup, group);
                for (int p = 0; p < 100; ++p) {
                    HostSim::Handle path = 0;
                    documents.newArt(kAIPathArt, kAIPlaceInsideOnBottom, group, path);
                    HostSim::ArtRecord& record = *documents.art(path);
                    record.fill = HostSim::Color{HostSim::ColorKind::Four, {0.1, 0.2, 0.3, 0.4}};
                    record.stroke = HostSim::Color{HostSim::ColorKind::Gray, {0.5}};
                    record.width = 0.5;
                }
            }
        }
    }
    ~GeneratedDocument()
    {
        suites.reset();
        sSPBasic = nullptr;
    }

    HostSim::Host host;
    HostSim::LoadedPlugin& plugin = host.loadPlugin("Walks", quietPlugin, "/plugins/Walks.aip");
    HostSim::Host::MessageScope scope{host};
    std::unique_ptr<AIPluginCore::SuitesManager> suites;
};

// Nanoseconds per object of each size, as measured.
std::map<std::int64_t, double>& perObject()
{
    static std::map<std::int64_t, double> figures;
    return figures;
}

void WalkWithAllPaintStylesChecker(benchmark::State& state)
{
    std::int64_t const objects = state.range(0);
    GeneratedDocument generated(objects);
    AIPluginCore::DocumentPtr noDocument;
    std::int64_t paints = 0;
    for (auto _ : state) {
        CheckAndActArtVisitor visitor(std::make_unique<Checkers::AllPaintStylesChecker>(),
                                      std::make_unique<CountPaints>(paints));
        ArtEnumerator().enumerate(noDocument, visitor);
        state.PauseTiming();
        // The simulated host keeps a record of every call; it is not part of the walk.
        generated.host.clearCalls();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(paints);
    if (paints != 2 * objects * state.iterations()) state.SkipWithError("the walk missed paints");
    state.SetItemsProcessed(state.iterations() * objects);
    state.counters["ns_per_object"] =
        benchmark::Counter(static_cast<double>(objects), benchmark::Counter::kIsIterationInvariantRate |
                                                             benchmark::Counter::kInvert);
}

BENCHMARK(WalkWithAllPaintStylesChecker)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Keeps the cost per object of every run, and prints the ratios against the baseline at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(std::vector<Run> const& runs) override
    {
        for (Run const& run : runs) {
            auto const counter = run.counters.find("ns_per_object");
            if (counter != run.counters.end() && !run.error_occurred)
                perObject()[std::stoll(run.benchmark_name().substr(run.benchmark_name().find('/') + 1))] =
                    counter->second.value * 1e9;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        auto const baseline = perObject().find(kBaseline);
        if (baseline == perObject().end()) return;
        for (auto const& [objects, nanoseconds] : perObject())
            std::printf("%lld objects: %.1f ns per object, %.2f x the cost per object of %lld objects\n",
                        static_cast<long long>(objects), nanoseconds, nanoseconds / baseline->second,
                        static_cast<long long>(kBaseline));
    }
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
