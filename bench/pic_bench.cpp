// The PIC core's instruction cycles per second on the All LED gate
// skeleton's loop shape (led_nest in tests/firmware/gate_shapes.inc): three
// nested decfsz/goto loops with nops between, run to the end of the gate.

#include "core.h"
#include "led_nest_program.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

using namespace gatecalc::pic;
using gatecalc::bench::LedNest;
using gatecalc::pic::words::kWatchdogOff;

void GateLoop(benchmark::State& state)
{
    std::uint16_t end = 0;
    const std::vector<std::uint16_t> program = LedNest(200, 60, end); // 9 766 202 cycles
    Core core(*FindProcessor("16f628a"), Program{program, kWatchdogOff});
    std::uint64_t cycles = 0;
    for (auto _ : state) {
        core.Reset();
        if (core.RunTo(end, 100'000'000) != RunEnd::Arrived) {
            state.SkipWithError(core.Stop().c_str());
            return;
        }
        cycles += core.Cycles();
    }
    state.counters["cycles/s"] = benchmark::Counter(static_cast<double>(cycles), benchmark::Counter::kIsRate);
    state.counters["gate_cycles"] = static_cast<double>(core.Cycles());
}

BENCHMARK(GateLoop)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
