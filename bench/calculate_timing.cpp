// One whole Calculate command timed without Google Benchmark, which has no
// WebAssembly build: the same program runs natively and under node, and
// bench/web-calculate-ratio sets the two side by side in one run.
//
// Prints the median over several rounds of the time of one Calculate, in
// microseconds, as "calculate_us N".

#include "calculate.h"
#include "fake_window.h"
#include "scratch_folder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

constexpr int kRounds = 7;
constexpr int kRunsPerRound = 300;

// Row 1 (VHF_UHF/64) at 4 MHz: both passes, all four include files.
gatecalc::CalcOutcome CalculateOnce()
{
    gatecalc::testing::FakeWindow window;
    window.row = 1;
    window.Set(gatecalc::InputField::Crystal, "4");
    window.Set(gatecalc::InputField::If, "10.7");
    return gatecalc::RunCalculate(window);
}

} // namespace

int main()
{
    const gatecalc::ScratchFolder scratch("gatecalc-timing-");
    if (scratch.Path().empty()) {
        std::fprintf(stderr, "calculate-timing: %s\n", scratch.Failure().c_str());
        return 1;
    }
    std::filesystem::current_path(scratch.Path());
    if (CalculateOnce() != gatecalc::CalcOutcome::AllFound) {
        std::fprintf(stderr, "calculate-timing: the timed run found no counters\n");
        return 1;
    }
    std::vector<double> microseconds;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int run = 0; run < kRunsPerRound; ++run)
            CalculateOnce();
        const std::chrono::duration<double, std::micro> elapsed = std::chrono::steady_clock::now() - start;
        microseconds.push_back(elapsed.count() / kRunsPerRound);
    }
    std::filesystem::current_path(scratch.Path().parent_path());
    std::nth_element(microseconds.begin(), microseconds.begin() + kRounds / 2, microseconds.end());
    std::printf("calculate_us %.2f\n", microseconds[kRounds / 2]);
    return 0;
}
