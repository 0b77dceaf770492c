// Times the whole gatecalc-cli process as a Makefile starts it: a full run of
// a VHF/UHF project (two searches, four files) with the text output and with
// --json, beside the quickest path (an input refused before any file is
// written), and prints each as a ratio of the quickest path measured in the
// same run.

#include "process_runner.h"
#include "scratch_folder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

// The processor time of the children waited for so far, user and system.
double ChildrenSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds
        = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Each iteration is timed by the processor time of the gatecalc-cli process
// itself (start-up, calculation, files, exit), which the load of other
// programs on the machine leaves alone, unlike the time on the clock.
void RunCli(benchmark::State& state, const std::vector<std::string>& args, int expectedStatus)
{
    const gatecalc::ScratchFolder folder("gatecalc-cli-bench-");
    if (!folder.Failure().empty()) {
        state.SkipWithError(folder.Failure().c_str());
        return;
    }
    for (auto _ : state) {
        const double before = ChildrenSeconds();
        const auto result = gatecalc::testing::RunProcess(GATECALC_CLI_PATH, args, folder.Path());
        state.SetIterationTime(ChildrenSeconds() - before);
        if (result.ExitStatus != expectedStatus) {
            state.SkipWithError("gatecalc-cli ended with an unexpected exit status");
            break;
        }
        benchmark::DoNotOptimize(result.Stdout.data());
    }
}

void CliRefusedInput(benchmark::State& state)
{
    RunCli(state, {"--xtal", ""}, 1);
}

void CliLedRunText(benchmark::State& state)
{
    RunCli(state, {"--project", "1", "--xtal", "4", "--if", "10.7"}, 0);
}

void CliLedRunJson(benchmark::State& state)
{
    RunCli(state, {"--project", "1", "--xtal", "4", "--if", "10.7", "--json"}, 0);
}

// The medians of several repetitions are compared.
BENCHMARK(CliRefusedInput)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(CliLedRunText)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(CliLedRunJson)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Remembers each benchmark's time per iteration for the ratios printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate)
                seconds_[run.run_name.function_name + "_" + run.aggregate_name]
                    = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatio(const std::string& name, const std::string& reference) const
    {
        const auto n = seconds_.find(name);
        const auto r = seconds_.find(reference);
        if (n == seconds_.end() || r == seconds_.end() || r->second <= 0)
            return;
        std::printf("%-22s %8.3f ms   %.2fx %s (%.3f ms)\n", name.c_str(), n->second * 1e3, n->second / r->second,
            reference.c_str(), r->second * 1e3);
    }

private:
    std::map<std::string, double> seconds_;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.PrintRatio("CliLedRunText_median", "CliRefusedInput_median");
    reporter.PrintRatio("CliLedRunJson_median", "CliRefusedInput_median");
    reporter.PrintRatio("CliLedRunJson_median", "CliLedRunText_median");
    benchmark::Shutdown();
    return 0;
}
