// The PIC core's instruction cycles per second on the All LED gate
// skeleton's loop shape (led_nest in tests/firmware/gate_shapes.inc): three
// nested decfsz/goto loops with nops between, run to the end of the gate.

#include "core.h"
#include "pic_words.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

using namespace gatecalc::pic;
using namespace gatecalc::pic::words;

constexpr std::uint16_t kOuter = 0x20, kMiddle = 0x21, kInner = 0x22, kMiddleDelay = 0x23;

// led_nest outer, middle, 36, 6, 12 with t1 = t2 = 255:
// outer * (middle * 801 + 771) + 2 cycles. Returns the program and the
// address of the gate's end.
std::vector<std::uint16_t> LedNest(std::uint16_t outer, std::uint16_t middle, std::uint16_t& end)
{
    std::vector<std::uint16_t> program;
    auto here = [&] { return static_cast<std::uint16_t>(program.size()); };
    auto delay3 = [&](std::uint16_t count, std::uint16_t reg) {
        program.insert(program.end(), {movlw(count), movwf(reg)});
        const std::uint16_t turn = here();
        program.insert(program.end(), {decfsz(reg, kF), goto_(turn)});
    };
    program.insert(program.end(), {movlw(outer), movwf(kOuter)});
    const std::uint16_t outerTurn = here();
    program.insert(program.end(), {movlw(middle), movwf(kMiddle)});
    const std::uint16_t middleTurn = here();
    delay3(255, kInner);
    program.insert(program.end(), 32, nop());
    program.insert(program.end(), {decfsz(kMiddle, kF), goto_(middleTurn)});
    delay3(255, kMiddleDelay);
    program.push_back(nop());
    program.insert(program.end(), {decfsz(kOuter, kF), goto_(outerTurn)});
    end = here();
    program.push_back(goto_(end));
    return program;
}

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
