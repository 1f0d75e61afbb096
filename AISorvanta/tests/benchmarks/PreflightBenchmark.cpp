// The walks of the preflight's checkers over generated packaging documents in the simulated host, with the
// built-in step definitions: a die-line layer ("Structural"/"Cutting") of 2,000 stroked paths, step layers
// ("Varnish", "White", "Gluing", and the off-bleed "Dimensions") and a step-less artwork layer, holding paths,
// text, rasters, placed art and clip groups. The documents hold 1,000, 10,000 and 100,000 objects besides the
// die-line; the cost is reported per object of the whole document (die-line included).
// Baseline: PlainWalk, a check-and-act walk whose checker accepts nothing, over the same document in the same
// run. At the end every walk is printed as ns per object, as a ratio to PlainWalk at the same size, and as a
// ratio to its own cost per object at 10,000 objects (near 1 for linear growth). OverlapRecursive is the
// overlap check with the recursive test of the nested bounds in place of the index, for comparison; Preflight
// is the whole processing-step rule.
// PreflightStepLayers is the whole rule over documents of 250, 1,000 and 4,000 step layers of one path each
// (half positioned anywhere, half kept off the die-line) above one artwork layer; it is printed as ns per layer
// and as a ratio to its own cost per layer at 250 layers (near 1 when the rule grows linearly with the layers).
// PreflightReport is the preflight as the layer window runs it over 1,000 and 4,000 such layers whose paths knock
// out, so that each gets an alert: the rule, the report held by the document, then one question per layer for
// the document's current report, as every panel call on the report or on a layer's fixes asks it; printed the
// same way, as a ratio to its own cost per layer at 1,000 layers.
#include "AIPluginCore/CheckAndActArtVisitor.h"
#include "AIPluginCore/Document.h"
#include "AIPluginCore/GetArtBoundingBox.h"
#include "AIPluginCore/Layer.h"
#include "AIPluginCore/PaintStyle.h"
#include "AIPluginCore/Plugin.h"
#include "AIPluginCore/ProcessingStepsLayersVisitorFilter.h"
#include "AIPluginCore/SuitesManager.h"
#include "AISorvanta/ProcessingStepsCompliant.h"
#include "AISorvanta/SorvantaDocument.h"
#include "AISorvanta/SorvantaPlugin.h"
#include "AISorvanta/TrevalisDocument.h"
#include "AISorvanta/Visitors/Checkers.h"
#include "AISorvanta/tests/Visitors/RecursiveOverlapChecker.h"
#include "ArtMetadata/InfoSet.h"
#include "ArtMetadata/ReadConfigs.h"
#include "HostSDK/AIArtSuite.h"
#include "HostSDK/SPBasicSuite.h"
#include "HostSim/DocumentActions.h"
#include "HostSim/Host.h"
#include "HostSim/LoadedPlugin.h"
#include "SystemCore/OSFilePath.h"
#include "SystemCore/TaskFace.h"
#include "SystemCore/tests/Support/PerObjectReporter.h"
#include "Trevalis/Report.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace Nimbrel;
using namespace Nimbrel::AIPluginCore::Visitors;
using namespace Nimbrel::AISorvanta::Visitors::Checkers;
using ArtMetadata::ProcessingSteps::InfoSet;
using ArtMetadata::ProcessingSteps::ProcessingStep;
using Item = GetArtBoundingBox::NestedBoundsItem;
using Box = GetArtBoundingBox::Box;
using Point = GetArtBoundingBox::Point;
using nlohmann::json;

namespace {

std::vector<std::int64_t> const kSizes{1000, 10000, 100000};
std::vector<std::int64_t> const kStepLayerCounts{250, 1000, 4000};
std::vector<std::int64_t> const kReportLayerCounts{1000, 4000};
// The size whose cost per object the others are compared with; at 1,000 objects the die-line is two thirds of
// the document, so the smallest size is no fair measure of growth.
constexpr std::int64_t kGrowthBaseline = 10000;
constexpr int kDieLinePaths = 2000;
constexpr double kPage = 2000;
constexpr char kStepLayersWalk[] = "PreflightStepLayers";
constexpr char kReportWalk[] = "PreflightReport";

ASErr quietPlugin(char*, char*, void*) { return kNoErr; }

// Counts every act, so that no walk is optimised away.
class CountActs : public Actors::ArtActor {
public:
    explicit CountActs(std::int64_t& count) : mCount(count) {}
    void actOnLayer(AIPluginCore::Layer&) override { ++mCount; }
    void actOnGroup(AIArtHandle&) override { ++mCount; }
    void actOnPath(AIArtHandle&) override { ++mCount; }
    void actOnRaster(AIArtHandle&) override { ++mCount; }
    void actOnPlaced(AIArtHandle&) override { ++mCount; }
    void actOnForeign(AIArtHandle&) override { ++mCount; }
    void actOnText(AIArtHandle&) override { ++mCount; }
    void actOnTextGlyphRun(ATE::IGlyphRun&) override { ++mCount; }
    void actOnColor(AIColor&, bool&) override { ++mCount; }

private:
    std::int64_t& mCount;
};

// Generates the art of one document deterministically.
class ArtGenerator {
public:
    explicit ArtGenerator(unsigned seed) : mRandom(seed) {}

    std::int64_t leaves() const { return mLeaves; }

    json bounds(double largest)
    {
        double const x = number(0, kPage);
        double const y = number(0, kPage);
        return json::array({x, y + number(1, largest), x + number(1, largest), y});
    }

    json path(json const& fill)
    {
        ++mLeaves;
        return {{"type", "path"}, {"id", id()}, {"bounds", bounds(60)}, {"fill", fill}, {"fillOverprint", true}};
    }

    // Paths, text, rasters, placed art and clip groups in turn, `count` objects in all, in groups of 50.
    json mixed(std::int64_t count, json const& fill)
    {
        json layer = json::array();
        json group = json::array();
        for (std::int64_t made = 0; made < count;) {
            switch (mKind++ % 8) {
            case 0:
                group.push_back({{"type", "text"}, {"id", id()}, {"bounds", bounds(80)},
                                 {"lines", json::array({json::array({{{"text", "Net wt"}, {"fill", fill}, {"fillOn", true}},
                                                                     {{"text", " 250 g"}, {"fill", fill}, {"fillOn", true},
                                                                      {"fillOverprint", true}}})})}});
                ++mLeaves;
                ++made;
                break;
            case 1:
                group.push_back({{"type", "raster"}, {"id", id()}, {"bounds", bounds(200)}, {"overprint", true}});
                ++mLeaves;
                ++made;
                break;
            case 2:
                group.push_back({{"type", "placed"}, {"id", id()}, {"bounds", bounds(200)},
                                 {"content", {{"process", {0, 0, 0, 1}}}}});
                ++mLeaves;
                ++made;
                break;
            case 3: {
                json clipped = json::array({{{"type", "path"}, {"id", id()}, {"clip", true}, {"bounds", bounds(100)}}});
                ++mLeaves;
                for (int i = 0; i < 3; ++i) clipped.push_back(path(fill));
                group.push_back({{"type", "group"}, {"id", id()}, {"children", clipped}});
                made += 4;
                break;
            }
            default:
                group.push_back(path(fill));
                ++made;
                break;
            }
            if (group.size() >= 50) {
                layer.push_back({{"type", "group"}, {"id", id()}, {"children", group}});
                group = json::array();
            }
        }
        if (!group.empty()) layer.push_back({{"type", "group"}, {"id", id()}, {"children", group}});
        return layer;
    }

    // Short stroked segments on a grid, as a die-line is drawn.
    json dieLine()
    {
        json art = json::array();
        for (int i = 0; i < kDieLinePaths; ++i) {
            double const x = 200 + (i % 50) * 32.0;
            double const y = 200 + (i / 50) * 40.0;
            art.push_back({{"type", "path"}, {"id", id()}, {"bounds", {x, y + (i % 2 == 0 ? 0.5 : 30), x + 30, y}},
                           {"stroke", {{"spot", "Cutting"}}}, {"strokeOverprint", true}});
            ++mLeaves;
        }
        return art;
    }

private:
    double number(double low, double high) { return std::uniform_real_distribution<double>(low, high)(mRandom); }
    std::string id() { return "a" + std::to_string(++mIds); }

    std::mt19937 mRandom;
    std::int64_t mLeaves = 0;
    std::int64_t mIds = 0;
    unsigned mKind = 0;
};

json stepLayer(std::string const& name, std::string const& group, std::string const& type, json art)
{
    json layer{{"name", name}, {"art", std::move(art)}};
    if (!group.empty()) layer["step"] = {{"group", group}, {"type", type}};
    return layer;
}

json spot(std::string const& name) { return {{"spot", name}}; }

// The host with the plug-in's suites, the built-in definitions and one generated document, current.
class Packaging {
public:
    // The generated packaging document of `objects` objects besides the die-line.
    explicit Packaging(std::int64_t objects)
    {
        start();
        ArtGenerator generate(static_cast<unsigned>(objects));
        json layers = json::array();
        layers.push_back(stepLayer("Varnish", "Varnish", "", generate.mixed(objects / 5, spot("Varnish"))));
        layers.push_back(stepLayer("White", "White", "", generate.mixed(objects * 15 / 100, spot("White"))));
        layers.push_back(stepLayer("Gluing", "Structural", "Gluing", generate.mixed(objects / 10, spot("Gluing"))));
        layers.push_back(stepLayer("Dimensions", "Dimensions", "", generate.mixed(objects * 15 / 100, spot("Registration"))));
        layers.push_back(stepLayer("Cutting", "Structural", "Cutting", generate.dieLine()));
        layers.push_back(stepLayer("Artwork", "", "", generate.mixed(objects * 2 / 5, {{"cmyk", {0.2, 0.4, 0, 0.1}}})));
        leaves = generate.leaves();
        open(layers);
    }

    // A document of `count` step layers holding one path each above one artwork layer, `leaves` counting the
    // step layers: the upper half of steps positioned anywhere (die-line, white, gluing and varnish in turn),
    // the lower half of dimensions, kept off the die-line and each overlapping it. With `knockOut` no path
    // overprints, so that every step layer gets an alert.
    static std::unique_ptr<Packaging> withStepLayers(std::int64_t count, bool knockOut = false)
    {
        struct Step {
            char const* group;
            char const* type;
            char const* colorant;
        };
        static Step const kAnywhere[] = {{"Structural", "Cutting", "Cutting"}, {"White", "", "White"},
                                         {"Structural", "Gluing", "Gluing"}, {"Varnish", "", "Varnish"}};
        static Step const kDimensions{"Dimensions", "", "Cutting"};
        std::unique_ptr<Packaging> result(new Packaging());
        result->start();
        json layers = json::array();
        for (std::int64_t index = 0; index < count; ++index) {
            Step const& step = index < count / 2 ? kAnywhere[static_cast<std::size_t>(index) % std::size(kAnywhere)] : kDimensions;
            layers.push_back(stepLayer("Step " + std::to_string(index), step.group, step.type,
                                       json::array({{{"type", "path"}, {"id", "s" + std::to_string(index)},
                                                     {"bounds", {100, 130, 130, 100}},
                                                     {"stroke", spot(step.colorant)}, {"strokeOverprint", !knockOut}}})));
        }
        layers.push_back(stepLayer("Artwork", "", "", json::array({{{"type", "path"}, {"id", "art"},
                                                                     {"bounds", {0, kPage, kPage, 0}},
                                                                     {"fill", {{"cmyk", {0.2, 0.4, 0, 0.1}}}}}})));
        result->leaves = count;
        result->open(layers);
        return result;
    }

private:
    Packaging() = default;

    // The host with the plug-in's suites and the built-in definitions.
    void start()
    {
        sSPBasic = host.basicSuite();
        AIPluginCore::SuitesManager::sAcquiredCount = 0;
        suites = std::make_unique<AIPluginCore::SuitesManager>();
        suites->initializeRefCount();
        host.setRecordingCalls(false);
        InfoSet::resetInstance();
        for (char const* name : {"ProcessingSteps_ISO_19593-1_2018.psdef", "ProcessingSteps_GWG2023.psdef"})
            ArtMetadata::ProcessingSteps::ReadConfigs().load(
                SystemCore::OSFilePath(std::string(NIMBREL_SOURCE_RESOURCES) + "/" + name,
                                       SystemCore::OSFilePath::kPOSIXPath),
                InfoSet::getInstance(), SystemCore::TaskFace());
    }

    // Opens the document of these layers with the steps' colours, current.
    void open(json const& layers)
    {
        json const colors = json::parse(R"([
            {"name": "Cutting", "flags": "spot", "lab": [45, 62, 0]},
            {"name": "Varnish", "flags": "spot", "lab": [90, 0, 10]},
            {"name": "White", "flags": "spot", "lab": [100, 0, 0]},
            {"name": "Gluing", "flags": "spot", "lab": [70, 20, 60]},
            {"name": "Registration", "flags": "registration", "cmyk": [1, 1, 1, 1]}
        ])");
        handle = actions.newDocument({{"customColors", colors}, {"layers", layers}});
        document = std::make_shared<AISorvanta::SorvantaDocument>(pluginObject, handle);

        GetArtBoundingBox cutting(GetArtBoundingBox::kGeometricBounds, true,
                                  std::make_unique<ProcessingStepsLayersVisitorFilter>(
                                      ProcessingStep(ArtMetadata::ProcessingSteps::Info::kStructuralGroup, "Cutting", "")));
        document->acceptArtVisitor(document, cutting);
        reference = cutting.getAllBounds();
    }

public:
    ~Packaging()
    {
        document.reset();
        InfoSet::resetInstance();
        suites.reset();
        sSPBasic = nullptr;
    }

    HostSim::Host host;
    HostSim::LoadedPlugin& plugin = host.loadPlugin("Preflight", quietPlugin, "/plugins/Preflight.aip");
    HostSim::Host::MessageScope scope{host};
    HostSim::DocumentActions actions{host};
    std::unique_ptr<AIPluginCore::SuitesManager> suites;
    AISorvanta::SorvantaPlugin pluginObject;
    AIDocumentHandle handle = nullptr;
    AIPluginCore::DocumentPtr document;
    Item reference;
    std::int64_t leaves = 0;
};

// One document at a time: the benchmarks are registered document by document. `key` names the document.
Packaging& document(std::string const& key, std::function<std::unique_ptr<Packaging>()> const& make)
{
    static std::unique_ptr<Packaging> current;
    static std::string currentKey;
    if (!current || currentKey != key) {
        current.reset();
        current = make();
        currentKey = key;
    }
    return *current;
}

Packaging& packaging(std::int64_t objects)
{
    return document("objects " + std::to_string(objects), [objects] { return std::make_unique<Packaging>(objects); });
}

Packaging& stepLayers(std::int64_t count, bool knockOut = false)
{
    return document("step layers " + std::to_string(count) + (knockOut ? " knocking out" : ""),
                    [count, knockOut] { return Packaging::withStepLayers(count, knockOut); });
}

using MakeChecker = std::function<std::unique_ptr<ArtChecker>(Packaging&)>;

std::set<std::string> const kArtwork{"Black", "Cyan", "Magenta", "Yellow"};

std::vector<std::pair<std::string, MakeChecker>> walks()
{
    return {
        {"PlainWalk", [](Packaging&) { return std::make_unique<ArtChecker>(false); }},
        {"CheckCorrectPSConfiguration", [](Packaging&) { return std::make_unique<CheckCorrectPSConfiguration>(); }},
        {"CheckLayerOrder",
         [](Packaging& p) { return std::make_unique<CheckLayerOrder>(p.document->getLayers(p.document)); }},
        {"CheckColorantsNotUsedInLayers",
         [](Packaging&) { return std::make_unique<CheckColorantsNotUsedInLayers>(kArtwork, std::set<std::string>{}); }},
        {"CheckSingleColorantInLayer", [](Packaging&) { return std::make_unique<CheckSingleColorantInLayer>(); }},
        {"CheckNoKnockOutObjectsInLayers", [](Packaging&) { return std::make_unique<CheckNoKnockOutObjectsInLayers>(); }},
        {"CheckTransparencyInLayer", [](Packaging&) { return std::make_unique<CheckTransparencyInLayer>(); }},
        {"CheckStrokeOnlyInLayer", [](Packaging&) { return std::make_unique<CheckStrokeOnlyInLayer>(); }},
        {"CheckFillOnlyInLayer", [](Packaging&) { return std::make_unique<CheckFillOnlyInLayer>(); }},
        {"CheckMinimumColorantValueInLayer",
         [](Packaging&) { return std::make_unique<CheckMinimumColorantValueInLayer>(0.0, false); }},
        {"CheckNoClipPathsInLayer", [](Packaging&) { return std::make_unique<CheckNoClipPathsInLayer>(); }},
        {"CheckNoImagesInLayer", [](Packaging&) { return std::make_unique<CheckNoImagesInLayer>(); }},
        {"CheckNoPlacedInLayer", [](Packaging&) { return std::make_unique<CheckNoPlacedInLayer>(); }},
        {"CheckNoRegistrationColorInLayer",
         [](Packaging&) { return std::make_unique<CheckNoRegistrationColorInLayer>(); }},
        {"CheckArtOverlapInLayer", [](Packaging& p) { return std::make_unique<CheckArtOverlapInLayer>(p.reference); }},
        {"OverlapRecursive", [](Packaging& p) { return std::make_unique<Testing::RecursiveOverlapChecker>(p.reference); }},
        {"CheckOtherColorantsInLayer",
         [](Packaging&) { return std::make_unique<CheckOtherColorantsInLayer>(std::string("Varnish")); }},
    };
}

void reportPerObject(benchmark::State& state, std::int64_t leaves)
{
    state.SetItemsProcessed(state.iterations() * leaves);
    state.counters["objects"] = static_cast<double>(leaves);
    state.counters["ns_per_object"] = benchmark::Counter(
        static_cast<double>(leaves), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void walkWith(benchmark::State& state, MakeChecker const& make, std::int64_t objects)
{
    Packaging& document = packaging(objects);
    std::int64_t acts = 0;
    for (auto _ : state) {
        CheckAndActArtVisitor visitor(make(document), std::make_unique<CountActs>(acts));
        document.document->acceptArtVisitor(document.document, visitor);
    }
    benchmark::DoNotOptimize(acts);
    state.counters["acts"] = static_cast<double>(acts) / static_cast<double>(state.iterations());
    reportPerObject(state, document.leaves);
}

// The whole preflight: the processing-step rule's fifteen passes and its preparing walks.
void preflight(benchmark::State& state, Packaging& document)
{
    AISorvanta::Trevalis::Rules::ProcessingStepsCompliant rule;
    SystemCore::TaskFace const taskFace;
    std::size_t alerts = 0;
    for (auto _ : state) {
        AISorvanta::Trevalis::Document rules(document.document);
        alerts = rule.check(rules, taskFace).size();
    }
    state.counters["alerts"] = static_cast<double>(alerts);
    reportPerObject(state, document.leaves);
}

// The preflight as the layer window runs it, then one question per layer for the current report. Fails when a
// layer has no alert or a question is not answered with the report.
void preflightAndQuestions(benchmark::State& state, Packaging& document)
{
    auto& tracked = dynamic_cast<AISorvanta::SorvantaDocument&>(*document.document);
    AISorvanta::Trevalis::Rules::ProcessingStepsCompliant rule;
    SystemCore::TaskFace const taskFace;
    std::size_t rated = 0;
    std::int64_t answered = 0;
    for (auto _ : state) {
        AISorvanta::Trevalis::Document rules(document.document);
        auto report = std::make_shared<Nimbrel::Trevalis::Report>();
        report->setAlerts(rule.check(rules, taskFace));
        tracked.setCurrentReport(report);
        for (std::int64_t question = 0; question < document.leaves; ++question)
            answered += rules.getReport() == report ? 1 : 0;
        rated = report->getSeveritiesForLayers().size();
    }
    if (answered != state.iterations() * document.leaves) state.SkipWithError("a question went without the report");
    if (static_cast<std::int64_t>(rated) < document.leaves) state.SkipWithError("a step layer has no alert");
    state.counters["rated layers"] = static_cast<double>(rated);
    reportPerObject(state, document.leaves);
}

// Prints each walk's cost per object against PlainWalk and against its own cost at the growth baseline.
class RatioReporter : public Testing::PerObjectReporter {
public:
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        auto& plain = figures()["PlainWalk"];
        std::printf("\n%-34s %8s %12s %10s %10s\n", "walk", "objects", "ns/object", "x plain", "x 10000");
        for (auto& [walk, sizes] : figures()) {
            if (walk == kStepLayersWalk || walk == kReportWalk) continue;
            double const baseline = sizes.count(kGrowthBaseline) != 0 ? sizes[kGrowthBaseline] : 0.0;
            for (auto const& [objects, nanoseconds] : sizes)
                std::printf("%-34s %8lld %12.1f %10.2f %10.2f\n", walk.c_str(), static_cast<long long>(objects),
                            nanoseconds, plain.count(objects) != 0 ? nanoseconds / plain[objects] : 0.0,
                            baseline > 0 ? nanoseconds / baseline : 0.0);
        }
        std::printf("\n%-34s %8s %12s %10s\n", "walk", "layers", "ns/layer", "x fewest");
        for (char const* walk : {kStepLayersWalk, kReportWalk}) {
            auto& layers = figures()[walk];
            double const fewest = layers.empty() ? 0.0 : layers.begin()->second;
            for (auto const& [count, nanoseconds] : layers)
                std::printf("%-34s %8lld %12.1f %10.2f\n", walk, static_cast<long long>(count), nanoseconds,
                            fewest > 0 ? nanoseconds / fewest : 0.0);
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    for (std::int64_t const objects : kSizes) {
        for (auto const& [name, make] : walks())
            benchmark::RegisterBenchmark((name + "/" + std::to_string(objects)).c_str(),
                                         [make = make, objects](benchmark::State& state) { walkWith(state, make, objects); })
                ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Preflight/" + std::to_string(objects)).c_str(),
                                     [objects](benchmark::State& state) { preflight(state, packaging(objects)); })
            ->Unit(benchmark::kMillisecond);
    }
    for (std::int64_t const count : kStepLayerCounts)
        benchmark::RegisterBenchmark((std::string(kStepLayersWalk) + "/" + std::to_string(count)).c_str(),
                                     [count](benchmark::State& state) { preflight(state, stepLayers(count)); })
            ->Unit(benchmark::kMillisecond);
    for (std::int64_t const count : kReportLayerCounts)
        benchmark::RegisterBenchmark((std::string(kReportWalk) + "/" + std::to_string(count)).c_str(),
                                     [count](benchmark::State& state) { preflightAndQuestions(state, stepLayers(count, true)); })
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
