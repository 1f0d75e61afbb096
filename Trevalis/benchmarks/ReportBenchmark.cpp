// Look-ups in a report of many alerts, each a layer alert on one of 50 layers with two actions and one selector:
// the alerts of one layer, an action and a selector by instance ID (the last one, so the whole report is
// searched) and trevalis.getAlertInfo of the last alert through the dispatcher. Run at 1,000 alerts (the
// baseline) and 10,000; a look-up that grows linearly costs about ten times the baseline.
#include "ExtenderCore/Dispatcher.h"
#include "SystemCore/StatusMessage.h"
#include "Trevalis/Document.h"
#include "Trevalis/Extenders/Trevalis.h"
#include "Trevalis/LayerAction.h"
#include "Trevalis/LayerAlert.h"
#include "Trevalis/LayerSelector.h"
#include "Trevalis/Report.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using namespace Nimbrel;
using namespace Nimbrel::Trevalis;

namespace {

class NoAction : public Actions::LayerAction {
public:
    using LayerAction::LayerAction;
    void perform(Document&, SystemCore::TaskFace const&) override {}
};

class NoSelector : public Selectors::LayerSelector {
public:
    using LayerSelector::LayerSelector;
    void perform(Document&, SystemCore::TaskFace const&) override {}
};

std::shared_ptr<Report> makeReport(benchmark::State const& state)
{
    Alerts::AlertList alerts;
    for (int64_t i = 0; i < state.range(0); ++i) {
        std::string const layer = "layer-" + std::to_string(i % 50);
        auto alert = std::make_shared<Alerts::LayerAlert>("ALERT_PS_0001", Alerts::Alert::Severity::Error, layer);
        alert->addAction(std::make_shared<NoAction>("ACT_PS_0001", layer));
        alert->addAction(std::make_shared<NoAction>("ACT_PS_0002", layer));
        alert->addSelector(std::make_shared<NoSelector>("SEL_PS_0001", layer));
        alerts.push_back(std::move(alert));
    }
    auto report = std::make_shared<Report>();
    report->setAlerts(alerts);
    // Every instance ID is made here, not in the timed loop.
    report->getAction("none");
    report->getSelector("none");
    for (auto const& alert : alerts) alert->getInstanceID();
    return report;
}

void AlertsForLayer(benchmark::State& state)
{
    auto const report = makeReport(state);
    for (auto _ : state) benchmark::DoNotOptimize(report->getAlertsForLayer("layer-7"));
    state.SetComplexityN(state.range(0));
}

void ActionByInstanceID(benchmark::State& state)
{
    auto const report = makeReport(state);
    std::string const id = report->getAlerts().back()->getActions().back()->getInstanceID();
    for (auto _ : state) benchmark::DoNotOptimize(report->getAction(id));
    state.SetComplexityN(state.range(0));
}

void SelectorByInstanceID(benchmark::State& state)
{
    auto const report = makeReport(state);
    std::string const id = report->getAlerts().back()->getSelectors().back()->getInstanceID();
    for (auto _ : state) benchmark::DoNotOptimize(report->getSelector(id));
    state.SetComplexityN(state.range(0));
}

void AlertInfoCall(benchmark::State& state)
{
    auto const report = makeReport(state);
    ExtenderCore::Dispatcher dispatcher;
    dispatcher.addGroup(std::make_unique<Extenders::Trevalis>(
        [report](std::string const&) { return report; }, [](std::string const&) { return DocumentPtr(); }));
    nlohmann::json const parameters{{"reportID", report->getInstanceID()},
                                    {"alertInstance", report->getAlerts().back()->getInstanceID()}};
    for (auto _ : state) {
        auto result = dispatcher.executeFunction("trevalis.getAlertInfo", parameters,
                                                 SystemCore::StatusMessage::kWarning);
        if (!result["success"].get<bool>()) {
            state.SkipWithError("alert not found");
            break;
        }
        benchmark::DoNotOptimize(result);
    }
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(AlertsForLayer)->Arg(1000)->Arg(10000)->Complexity();
BENCHMARK(ActionByInstanceID)->Arg(1000)->Arg(10000)->Complexity();
BENCHMARK(SelectorByInstanceID)->Arg(1000)->Arg(10000)->Complexity();
BENCHMARK(AlertInfoCall)->Arg(1000)->Arg(10000)->Complexity();

BENCHMARK_MAIN();
