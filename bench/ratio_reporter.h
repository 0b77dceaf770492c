#pragma once

// The console report of Google Benchmark that also keeps each benchmark's
// time, so a program can print ratios of benchmarks measured in the same run.

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace gatecalc::bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            seconds_[run.benchmark_name()]
                = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        ConsoleReporter::ReportRuns(runs);
    }

    // Seconds per iteration of a benchmark that ran, by its full name.
    std::optional<double> Seconds(const std::string& name) const
    {
        const auto found = seconds_.find(name);
        if (found == seconds_.end() || found->second <= 0)
            return std::nullopt;
        return found->second;
    }

private:
    std::map<std::string, double> seconds_;
};

} // namespace gatecalc::bench
