// One whole Calculate command, and one crystal survey, timed without Google
// Benchmark, which has no WebAssembly build: the same program runs natively
// and under node, and bench/web-calculate-ratio sets them side by side in one run.
//
// Prints the median over several rounds of the time of one Calculate, of one
// survey of all standard crystals, and of that survey with its JSON text as
// the page takes it, in microseconds: "calculate_us N", "survey_us N",
// "survey_json_us N".

#include "calculate.h"
#include "fake_window.h"
#include "scratch_folder.h"
#include "survey.h"
#include "survey_report.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

namespace {

constexpr int kRounds = 7;

// Row 1 (VHF_UHF/64) at 4 MHz: both passes, all four include files; the
// survey runs both passes at each of the standard crystals.
gatecalc::testing::FakeWindow Inputs()
{
    gatecalc::testing::FakeWindow window;
    window.row = 1;
    window.Set(gatecalc::InputField::Crystal, "4");
    window.Set(gatecalc::InputField::If, "10.7");
    return window;
}

gatecalc::CalcOutcome CalculateOnce()
{
    gatecalc::testing::FakeWindow window = Inputs();
    return gatecalc::RunCalculate(window);
}

// The median over the rounds of the time of one call, in microseconds.
double MedianMicroseconds(int callsPerRound, const std::function<void()>& call)
{
    std::vector<double> microseconds;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < callsPerRound; ++i)
            call();
        const std::chrono::duration<double, std::micro> elapsed = std::chrono::steady_clock::now() - start;
        microseconds.push_back(elapsed.count() / callsPerRound);
    }
    std::nth_element(microseconds.begin(), microseconds.begin() + kRounds / 2, microseconds.end());
    return microseconds[kRounds / 2];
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
    const gatecalc::testing::FakeWindow window = Inputs();
    const gatecalc::Survey survey = gatecalc::RunSurvey(window);
    if (CalculateOnce() != gatecalc::CalcOutcome::AllFound || survey.Refusal
        || survey.Crystals.size() != gatecalc::kStandardCrystals.size()) {
        std::fprintf(stderr, "calculate-timing: the timed run found no counters, or the survey no crystals\n");
        return 1;
    }
    const double calculate = MedianMicroseconds(300, [] { CalculateOnce(); });
    std::size_t sink = 0;
    const double surveyed = MedianMicroseconds(20, [&] { sink += gatecalc::RunSurvey(window).Crystals.size(); });
    const double json
        = MedianMicroseconds(20, [&] { sink += gatecalc::report::SurveyJson(gatecalc::RunSurvey(window)).size(); });
    std::filesystem::current_path(scratch.Path().parent_path());
    std::printf("calculate_us %.2f\nsurvey_us %.2f\nsurvey_json_us %.2f\n", calculate, surveyed, json);
    return sink == 0 ? 1 : 0;
}
