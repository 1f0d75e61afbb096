// A check-and-act walk with the paint-style checker over generated documents of 10,000, 100,000 and
// 1,000,000 painted paths (ten layers of groups of 100 paths each), in the simulated host. The cost per
// object is reported for each size and, at the end, as a ratio against the 10,000-object walk of the same
// run: a walk that grows linearly keeps the ratio near 1.
// The simulated host finds every object in an ordered map, so each of its calls grows slowly with the size
// of the document. The baseline HostCallsAlone makes the host calls of the walk in the same order without any
// visitor; the walk's cost per object is also reported as a ratio against it, size by size: a walk that
// adds a fixed cost per object keeps that ratio the same at every size.
#include "AIPluginCore/AllPaintStylesChecker.h"
#include "AIPluginCore/ArtEnumerator.h"
#include "AIPluginCore/CheckAndActArtVisitor.h"
#include "AIPluginCore/SuitesManager.h"
#include "HostSDK/AIArtStyleSuite.h"
#include "HostSDK/AIArtSuite.h"
#include "HostSDK/AILayerSuite.h"
#include "HostSDK/AIPathStyleSuite.h"
#include "HostSDK/SPBasicSuite.h"
#include "HostSim/Documents.h"
#include "HostSim/Host.h"
#include "HostSim/LoadedPlugin.h"
#include "SystemCore/tests/Support/PerObjectReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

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
        // The host's record of every call is no part of the walk.
        host.setRecordingCalls(false);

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
    }
    benchmark::DoNotOptimize(paints);
    if (paints != 2 * objects * state.iterations()) state.SkipWithError("the walk missed paints");
    state.SetItemsProcessed(state.iterations() * objects);
    state.counters["ns_per_object"] =
        benchmark::Counter(static_cast<double>(objects), benchmark::Counter::kIsIterationInvariantRate |
                                                             benchmark::Counter::kInvert);
}

// The host calls the walk makes for a group or a path of these documents: its type, its art style and path
// style (its paint), and for a path its type again before its paint.
void hostCallsOf(AIArtHandle art, bool path)
{
    ASInt16 type = 0;
    AIArtStyleHandle style = nullptr;
    AIPathStyle pathStyle{};
    sAIArt->GetArtType(art, &type);
    if (path) sAIArt->GetArtType(art, &type);
    sAIArtStyle->GetArtStyle(art, &style);
    sAIPathStyle->GetPathStyle(art, &pathStyle);
}

void hostCallsOfChildren(AIArtHandle container, bool paths)
{
    AIArtHandle child = nullptr;
    sAIArt->GetArtFirstChild(container, &child);
    while (child != nullptr) {
        AIArtHandle next = nullptr;
        sAIArt->GetArtSibling(child, &next);
        hostCallsOf(child, paths);
        if (!paths) hostCallsOfChildren(child, true);
        child = next;
    }
}

void HostCallsAlone(benchmark::State& state)
{
    std::int64_t const objects = state.range(0);
    GeneratedDocument generated(objects);
    for (auto _ : state) {
        ASInt32 count = 0;
        sAILayer->CountLayers(&count);
        for (ASInt32 index = 0; index < count; ++index) {
            AILayerHandle layer = nullptr;
            AIArtHandle group = nullptr;
            sAILayer->GetNthLayer(index, &layer);
            sAIArt->GetFirstArtOfLayer(layer, &group);
            hostCallsOf(group, false);
            hostCallsOfChildren(group, false);
        }
    }
    state.SetItemsProcessed(state.iterations() * objects);
    state.counters["ns_per_object"] =
        benchmark::Counter(static_cast<double>(objects), benchmark::Counter::kIsIterationInvariantRate |
                                                             benchmark::Counter::kInvert);
}

BENCHMARK(HostCallsAlone)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(WalkWithAllPaintStylesChecker)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Prints the ratios against the baseline once every run is done.
class RatioReporter : public Testing::PerObjectReporter {
public:
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        auto& walk = figures()["WalkWithAllPaintStylesChecker"];
        auto& host = figures()["HostCallsAlone"];
        if (walk.count(kBaseline) == 0) return;
        for (auto const& [objects, nanoseconds] : walk) {
            std::printf("%lld objects: walk %.1f ns per object, %.2f x that of %lld objects",
                        static_cast<long long>(objects), nanoseconds, nanoseconds / walk[kBaseline],
                        static_cast<long long>(kBaseline));
            if (host.count(objects) != 0)
                std::printf("; host calls alone %.1f ns per object, the walk %.2f x the host calls alone",
                            host[objects], nanoseconds / host[objects]);
            std::printf("\n");
        }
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
