#pragma once
// A console reporter for benchmarks whose runs carry a counter "ns_per_object": it keeps each run's figure by
// benchmark name and argument ("Walk/10000" -> figures()["Walk"][10000], in nanoseconds), so that a derived
// reporter's Finalize can print ratios between walks and sizes once every run is done.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Nimbrel::Testing {

class PerObjectReporter : public benchmark::ConsoleReporter {
public:
    using Figures = std::map<std::string, std::map<std::int64_t, double>>;

    void ReportRuns(std::vector<Run> const& runs) override
    {
        for (Run const& run : runs) {
            auto const counter = run.counters.find("ns_per_object");
            if (counter == run.counters.end() || run.error_occurred) continue;
            std::string const name = run.benchmark_name();
            std::size_t const slash = name.find('/');
            if (slash == std::string::npos) continue;
            mFigures[name.substr(0, slash)][std::stoll(name.substr(slash + 1))] = counter->second.value * 1e9;
        }
        ConsoleReporter::ReportRuns(runs);
    }

protected:
    Figures& figures() { return mFigures; }

private:
    Figures mFigures;
};

} // namespace Nimbrel::Testing
