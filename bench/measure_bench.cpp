// Times gatecalc-cli --measure of a gate skeleton against one --verify of the
// same firmware, both started as a Makefile starts them and measured by the
// clock (the trials of --measure run side by side, so their processor time
// is not what the user waits for), and prints the ratio of the medians.
// Run it with taskset -c 0,1 to see it on two cores.

#include "process_runner.h"
#include "scratch_folder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

const std::string kFirmware = std::string(GATECALC_FIRMWARE_DIR) + "/all_led.asm";

void RunCli(benchmark::State& state, const std::vector<std::string>& args)
{
    const gatecalc::ScratchFolder folder("gatecalc-measure-bench-");
    if (!folder.Failure().empty()) {
        state.SkipWithError(folder.Failure().c_str());
        return;
    }
    for (auto _ : state) {
        const auto result = gatecalc::testing::RunProcess(GATECALC_CLI_PATH, args, folder.Path());
        if (result.ExitStatus != 0) {
            state.SkipWithError(("gatecalc-cli failed: " + result.Stderr).c_str());
            break;
        }
        benchmark::DoNotOptimize(result.Stdout.data());
    }
}

void VerifyOneGate(benchmark::State& state)
{
    RunCli(state, {"--project", "0", "--xtal", "4", "--verify", kFirmware, "--gate", "start_gate:end_gate"});
}

void MeasureOneGate(benchmark::State& state)
{
    RunCli(state, {"--project", "0", "--measure", kFirmware, "--gate", "start_gate:end_gate"});
}

BENCHMARK(VerifyOneGate)->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(MeasureOneGate)->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                seconds_[run.run_name.function_name]
                    = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatio() const
    {
        const auto measure = seconds_.find("MeasureOneGate");
        const auto verify = seconds_.find("VerifyOneGate");
        if (measure == seconds_.end() || verify == seconds_.end() || verify->second <= 0)
            return;
        std::printf("\n--measure of all_led.asm %8.1f ms   %.2fx one --verify (%.1f ms)\n", measure->second * 1e3,
            measure->second / verify->second, verify->second * 1e3);
    }

private:
    std::map<std::string, double> seconds_;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio();
    benchmark::Shutdown();
    return 0;
}
