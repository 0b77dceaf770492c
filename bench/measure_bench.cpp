// Times gatecalc-cli --measure of a gate skeleton against one --verify of the
// same firmware, both started as a Makefile starts them and measured by the
// clock (the trials of --measure run side by side, so their processor time
// is not what the user waits for), and prints the ratio of the medians.
// Run it with taskset -c 0,1 to see it on two cores.

#include "process_runner.h"
#include "ratio_reporter.h"
#include "scratch_folder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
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

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    gatecalc::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto measure = reporter.Seconds("MeasureOneGate/repeats:5/real_time_median");
    const auto verify = reporter.Seconds("VerifyOneGate/repeats:5/real_time_median");
    if (measure && verify)
        std::printf("\n--measure of all_led.asm %8.1f ms   %.2fx one --verify (%.1f ms)\n", *measure * 1e3,
            *measure / *verify, *verify * 1e3);
    benchmark::Shutdown();
    return 0;
}
