// One whole Calculate command and the reading of a 255-digit field, timed on
// one extended-precision path. The file is compiled once per path; for the
// portable one the build renames the core's namespace (see CMakeLists.txt),
// so both cores link into one program and are timed in the same run.

#include "calculate.h"
#include "fake_window.h"
#include "lines.h"
#include "scratch_dir.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Row 1 (VHF_UHF/64) at 4 MHz: both passes, all four include files.
void Calculate(benchmark::State& state)
{
    const gatecalc::testing::ScratchDirectory scratch;
    for (auto _ : state) {
        gatecalc::testing::FakeWindow window;
        window.row = 1;
        window.Set(gatecalc::InputField::Crystal, "4");
        window.Set(gatecalc::InputField::If, "10.7");
        benchmark::DoNotOptimize(gatecalc::RunCalculate(window));
    }
}

// The longest field text: 255 digits with the point after the third, so the
// reading accumulates 254 digits and divides by ten to the 251st.
void TextToNumber255Digits(benchmark::State& state)
{
    std::string text = "123.";
    while (text.size() < 255)
        text += static_cast<char>('0' + text.size() % 10);
    for (auto _ : state)
        benchmark::DoNotOptimize(gatecalc::TextToNumber(text));
}

BENCHMARK(Calculate)->Name("Calculate/" GATECALC_BENCH_PATH);
BENCHMARK(TextToNumber255Digits)->Name("TextToNumber255Digits/" GATECALC_BENCH_PATH);

} // namespace
