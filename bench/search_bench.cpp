// Times the searches on their worst inputs, beside the literal enumeration of
// the firmware's loop order where that finishes in seconds, and prints how
// many times faster the closed-form search is.

#include "literal_search.h"
#include "project.h"
#include "ratio_reporter.h"
#include "search.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

using namespace gatecalc;

// 25000 cycles per MHz times 20 MHz.
constexpr TargetCount kThreeLoopNoSolution = 500000; // row 0 at 20 MHz: T1start 251, nothing hits
// By the LCD formula in calculate_fuzzer.cpp the largest count is 135450395 at T1 = 231 and
// 141302645 at T1 = 241, so this target lies between them and the coarse phase ends with T1start
// at 251.
constexpr TargetCount kFourLoopNoSolution = 136000000;
// The smallest four-loop count, with every counter at 1 and Z at 0, is 31, so zero is out of
// reach. T1start is 11, the lowest there is, which keeps the literal enumeration of a miss short
// enough to time.
constexpr TargetCount kFourLoopZero = 0;

void ThreeLoopNoSolution(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(SearchThreeLoop(kThreeLoopNoSolution, Row(0).Led));
}

void ThreeLoopNoSolutionLiteral(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(testing::LiteralThreeLoop(kThreeLoopNoSolution, Row(0).Led));
}

void ThreeLoopRow0Crystal4(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(SearchThreeLoop(100000, Row(0).Led));
}

void FourLoopNoSolutionT1Start251(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(SearchFourLoop(kFourLoopNoSolution));
}

void FourLoopTargetZero(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(SearchFourLoop(kFourLoopZero));
}

void FourLoopTargetZeroLiteral(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(testing::LiteralFourLoop(kFourLoopZero));
}

// The largest count at T1 = 1 is 848645, already above 100000, so the search starts at T1 = 11 and
// ends at a hit.
void FourLoopRow10Crystal4(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(SearchFourLoop(100000));
}

BENCHMARK(ThreeLoopNoSolution)->Unit(benchmark::kMicrosecond);
// A fixed iteration count becomes part of the benchmark's name, here "/iterations:3", and main
// looks the time up by that full name. Change both together, or the ratio line silently
// disappears.
BENCHMARK(ThreeLoopNoSolutionLiteral)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ThreeLoopRow0Crystal4)->Unit(benchmark::kMicrosecond);
BENCHMARK(FourLoopNoSolutionT1Start251)->Unit(benchmark::kMicrosecond);
BENCHMARK(FourLoopTargetZero)->Unit(benchmark::kMicrosecond);
BENCHMARK(FourLoopTargetZeroLiteral)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(FourLoopRow10Crystal4)->Unit(benchmark::kMicrosecond);

// Remembers each benchmark's time per iteration for the ratios printed at the end.
void PrintRatio(const gatecalc::bench::RatioReporter& reporter, const std::string& fast, const std::string& literal)
{
    // Empty when the benchmark did not run, for instance when a filter on the command line left it
    // out.
    const auto f = reporter.Seconds(fast);
    const auto l = reporter.Seconds(literal);
    if (!f || !l)
        return;
    // Both times are held in seconds whatever unit each benchmark reports in, so the quotient
    // needs no conversion.
    std::printf(
        "%-30s %10.3f us   literal enumeration %10.1f ms   ratio %.0fx\n", fast.c_str(), *f * 1e6, *l * 1e3, *l / *f);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    gatecalc::bench::RatioReporter reporter;
    // The reporter gathers the times during this call, so the ratios can be printed only after it.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    PrintRatio(reporter, "ThreeLoopNoSolution", "ThreeLoopNoSolutionLiteral/iterations:3");
    PrintRatio(reporter, "FourLoopTargetZero", "FourLoopTargetZeroLiteral/iterations:1");
    benchmark::Shutdown();
    return 0;
}
