// The PIC core's instruction cycles per second on the All LED gate's loop
// shape, without Google Benchmark, so that the same program runs natively
// and under node (the web build): "cycles_per_second N" on standard output.

#include "core.h"
#include "led_nest_program.h"

#include <chrono>
#include <cstdint>
#include <cstdio>

int main()
{
    using namespace gatecalc::pic;
    std::uint16_t end = 0;
    const std::vector<std::uint16_t> program = gatecalc::bench::LedNest(200, 60, end); // 9 766 202 cycles
    Core core(*FindProcessor("16f628a"), Program{program, gatecalc::pic::words::kWatchdogOff});
    std::uint64_t cycles = 0;
    const auto start = std::chrono::steady_clock::now();
    double seconds = 0;
    // At least half a second and five runs: a figure, not a sample of one.
    for (int runs = 0; runs < 5 || seconds < 0.5; ++runs) {
        core.Reset();
        if (core.RunTo(end, 100'000'000) != RunEnd::Arrived) {
            std::fprintf(stderr, "pic-timing: %s\n", core.Stop().c_str());
            return 1;
        }
        cycles += core.Cycles();
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    std::printf("cycles_per_second %.0f\n", static_cast<double>(cycles) / seconds);
    return 0;
}
