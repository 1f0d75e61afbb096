// Calls per second through Dispatcher::executeFunction: a trivial function with a small parameter object, and
// the same call with parameters that fail the check (a status message and a ParameterError on every call).
#include "ExtenderCore/Dispatcher.h"
#include "ExtenderCore/Function.h"
#include "ExtenderCore/Group.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace Nimbrel;
using nlohmann::json;

namespace {

// Echo declares documentID as a required string and count as an optional integer; both signatures
// declare documentID with the same type and optionality, so the second addSignature call is
// accepted.
class Echo : public ExtenderCore::Function {
public:
    Echo() : Function("echo", "Answers the document ID it was given.")
    {
        addSignature("string documentID", "");
        addSignature("string documentID, optional integer count", "");
    }
    json execute(json const& parameters, ExtenderCore::Dispatcher const& dispatcher,
                 SystemCore::TaskFace const& taskFace) override
    {
        checkParameters(parameters, dispatcher, taskFace);
        // count falls back to 1 when it is absent or null; checkParameters has already refused a
        // count that is not a number.
        return json{{"documentID", getStringParameter(parameters, "documentID")},
                    {"count", getIntegerParameter(parameters, "count", 1)}};
    }
};

// The group "document" stores Echo under "document.echo", and the dispatcher's empty name adds no
// further prefix, so that is the key executeFunction must be given.
std::unique_ptr<ExtenderCore::Dispatcher> makeDispatcher()
{
    auto dispatcher = std::make_unique<ExtenderCore::Dispatcher>();
    auto group = std::make_unique<ExtenderCore::Group>("document");
    group->addFunction(std::make_unique<Echo>());
    dispatcher->addGroup(std::move(group));
    return dispatcher;
}

void run(benchmark::State& state, json const& parameters, bool expectedSuccess)
{
    // The dispatcher is built once, before the timed loop, so only the calls are measured.
    auto const dispatcher = makeDispatcher();
    for (auto _ : state) {
        auto result = dispatcher->executeFunction("document.echo", parameters, SystemCore::StatusMessage::kWarning);
        benchmark::DoNotOptimize(result);
        // A call with the wrong outcome ends the benchmark with an error, so a broken setup is
        // reported rather than timing a different path.
        if (result["success"].get<bool>() != expectedSuccess) {
            state.SkipWithError("unexpected result");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void DispatchTrivialFunction(benchmark::State& state)
{
    run(state, json{{"documentID", "doc-1"}, {"count", 3}}, true);
}

void DispatchRefusedParameters(benchmark::State& state)
{
    // documentID 42 is a number, not a string, so checkParameters adds a "Parameter wrong type"
    // message and throws ParameterError, and "success" is false.
    run(state, json{{"documentID", 42}, {"count", 3}}, false);
}

} // namespace

BENCHMARK(DispatchTrivialFunction);
BENCHMARK(DispatchRefusedParameters);

BENCHMARK_MAIN();
