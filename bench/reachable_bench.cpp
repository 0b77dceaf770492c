// Times what --explain and --json add to a run, the counts and crystals each
// search can meet, against one whole Calculate command and one search measured
// in the same run, and prints the ratios.

#include "calculate.h"
#include "fake_window.h"
#include "pass_reach.h"
#include "project.h"
#include "ratio_reporter.h"
#include "reachable.h"
#include "scratch_dir.h"
#include "search.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

using namespace gatecalc;

// Row 0 at 4 MHz: one search, its three include files.
void Calculate(benchmark::State& state)
{
    const gatecalc::testing::ScratchDirectory scratch;
    for (auto _ : state) {
        gatecalc::testing::FakeWindow window;
        window.Set(InputField::Crystal, "4");
        benchmark::DoNotOptimize(RunCalculate(window));
    }
}

void ThreeLoopSearch(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(SearchThreeLoop(100000, Row(0).Led));
}

void FourLoopSearch(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(SearchFourLoop(100000));
}

// What an LED pass of row 0 at 4 MHz reports: its counts and its crystals.
void ReachOfLedPass(benchmark::State& state)
{
    const PassRecord pass{PassKind::Led, 25000, 4.0, {"4", 0}, 1.0, {}, 100000, LedLoopFormula(Row(0).Led),
        SearchThreeLoop(100000, Row(0).Led)};
    for (auto _ : state)
        benchmark::DoNotOptimize(ReachOf(pass));
}

void ThreeLoopCounts(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ThreeLoopReachable(Row(0).Led));
}

// The four-loop counts as the first LCD pass of a run works them out.
void FourLoopCounts(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(WorkOutFourLoopReachable());
}

// Every later LCD pass of the same program: the counts kept, the crystals afresh.
void ReachOfLcdPassKept(benchmark::State& state)
{
    const PassRecord pass{PassKind::Lcd, 25000, 4.0, {"4", 0}, 1.0, {}, 100000, {}, SearchFourLoop(100000)};
    FourLoopReachable();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReachOf(pass));
}

BENCHMARK(Calculate)->Unit(benchmark::kMicrosecond);
BENCHMARK(ThreeLoopSearch)->Unit(benchmark::kMicrosecond);
BENCHMARK(FourLoopSearch)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReachOfLedPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(ThreeLoopCounts)->Unit(benchmark::kMicrosecond);
BENCHMARK(FourLoopCounts)->Unit(benchmark::kMillisecond);
BENCHMARK(ReachOfLcdPassKept)->Unit(benchmark::kMicrosecond);

void PrintRatio(const bench::RatioReporter& reporter, const std::string& name, const std::string& reference)
{
    const auto measured = reporter.Seconds(name);
    const auto against = reporter.Seconds(reference);
    if (measured && against)
        std::printf("%-20s %10.3f us   %-16s %10.3f us   ratio %.3fx\n", name.c_str(), *measured * 1e6,
            reference.c_str(), *against * 1e6, *measured / *against);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    PrintRatio(reporter, "ReachOfLedPass", "Calculate");
    PrintRatio(reporter, "ReachOfLedPass", "ThreeLoopSearch");
    PrintRatio(reporter, "ThreeLoopCounts", "ThreeLoopSearch");
    PrintRatio(reporter, "FourLoopCounts", "Calculate");
    PrintRatio(reporter, "FourLoopCounts", "FourLoopSearch");
    PrintRatio(reporter, "ReachOfLcdPassKept", "Calculate");
    benchmark::Shutdown();
    return 0;
}
