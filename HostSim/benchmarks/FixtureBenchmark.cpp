// Loading and dumping a document of 100,000 art objects (10 layers of 100 groups holding 99 painted paths
// each), against the baseline of copying the same JSON form once.
#include "HostSim/Documents.h"
#include "HostSim/Fixture.h"

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <string>

using namespace Nimbrel::HostSim;
using nlohmann::json;

namespace {

// Built once, on the first call, by a static local; both benchmarks share this form, so building
// it is never inside a timed loop.
json const& largeForm()
{
    static json const form = [] {
        json layers = json::array();
        for (int l = 0; l < 10; ++l) {
            json art = json::array();
            for (int g = 0; g < 100; ++g) {
                json children = json::array();
                for (int p = 0; p < 99; ++p) {
                    // Each path gets a 1-point box, and paths sit 2 points apart; for p = 3, x = 6
                    // and the bounds are {6, 7, 7, 6}.
                    double const x = p * 2.0;
                    children.push_back({{"type", "path"},
                                        {"id", "p" + std::to_string(l) + "-" + std::to_string(g) + "-" + std::to_string(p)},
                                        {"bounds", {x, x + 1, x + 1, x}},
                                        {"fill", {{"cmyk", {0.1, 0.2, 0.3, 0.4}}}},
                                        {"stroke", {{"spot", "Cutting"}, {"tint", 0.5}}},
                                        {"width", 0.25}});
                }
                // Group ids repeat in every layer: each of the 10 layers has its own "g0" to
                // "g99".
                art.push_back({{"type", "group"}, {"id", "g" + std::to_string(g)}, {"children", std::move(children)}});
            }
            layers.push_back({{"name", "Layer " + std::to_string(l)}, {"art", std::move(art)}});
        }
        // The "Cutting" custom colour is the one every path's spot stroke names.
        return json{{"customColors", {{{"name", "Cutting"}, {"lab", {50, 60, -20}}}}}, {"layers", std::move(layers)}};
    }();
    return form;
}

void CopyFormBaseline(benchmark::State& state)
{
    json const& form = largeForm();
    for (auto _ : state) {
        json copy = form;
        benchmark::DoNotOptimize(copy);
    }
    // Counting 100,000 items per iteration lets items per second be compared with the load
    // benchmark.
    state.SetItemsProcessed(state.iterations() * 100000);
}

void LoadAndDump100000Objects(benchmark::State& state)
{
    json const& form = largeForm();
    for (auto _ : state) {
        // A fresh Documents each iteration means every load starts empty, and tearing it down is
        // timed too.
        Documents documents;
        Handle const document = Fixture::load(documents, form);
        json dumped = Fixture::dump(documents, document);
        benchmark::DoNotOptimize(dumped);
        // 10 × 100 × 99 = 99,000 paths plus 1,000 groups make 100,000; the check expects 10 more
        // than that.
        if (documents.liveArt() != 100000 + 10) {
            state.SkipWithError("unexpected number of art objects");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}

} // namespace

BENCHMARK(CopyFormBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadAndDump100000Objects)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
