// One whole Calculate command, the same Calculate's work without its files,
// and one crystal survey, timed without Google Benchmark, which has no
// WebAssembly build: the same program runs natively and under node, and
// bench/web-calculate-ratio sets them side by side in one run.
//
//   gatecalc-calculate-timing FOLDER
//
// Runs in FOLDER, where the Calculates write their include files, with the
// window gatecalc-cli gives the command. Prints the median over several rounds
// of the time of one Calculate, of its checks, targets and searches alone
// (no IF table, include files or lock), of one survey of all standard
// crystals, and of that survey with its JSON text as the page takes it, in
// microseconds: "calculate_us N", "work_us N", "survey_us N", "survey_json_us N".
// With FIGURE (one of those names) it times that one alone, for a profile.

#include "calc_steps.h"
#include "calculate.h"
#include "cli_options.h"
#include "cli_window.h"
#include "output.h"
#include "output_folder.h"
#include "survey.h"
#include "survey_report.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string_view>
#include <variant>
#include <vector>

namespace {

constexpr int kRounds = 7;

// Row 1 (VHF_UHF/64) at 4 MHz: both passes, all four include files; the
// survey runs both passes at each of the standard crystals.
gatecalc::cli::CliWindow Inputs()
{
    const auto parsed = gatecalc::cli::ParseCliOptions({"--project", "1", "--xtal", "4", "--if", "10.7"});
    return gatecalc::cli::CliWindow(std::get<gatecalc::cli::CliOptions>(parsed), '.', nullptr);
}

gatecalc::CalcOutcome CalculateOnce()
{
    gatecalc::cli::CliWindow window = Inputs();
    return gatecalc::RunCalculate(window);
}

// What the Calculate computes: the field checks and ratios, the IF count, the
// targets and searches of both passes. Returns the counters found, so that
// nothing of it can be left out.
unsigned WorkOnce(const gatecalc::WindowServices& window)
{
    const std::string crystal = window.FieldText(gatecalc::InputField::Crystal);
    const auto checked = gatecalc::CheckInputs(window, nullptr, crystal, true);
    const auto& inputs = std::get<gatecalc::CheckedInputs>(checked);
    const gatecalc::TimingResult first = gatecalc::SearchFirstPass(inputs).Result;
    const gatecalc::TimingResult uhf = gatecalc::SearchUhfPass(inputs).Result;
    return gatecalc::IfCountFor(inputs.IfMHz, inputs.Row) + first.T1 + first.Z + uhf.T1 + uhf.Z;
}

struct Figure {
    const char* name;
    int callsPerRound;
    std::function<void()> call;
};

// The median over the rounds of the time of one call, in microseconds. A
// first round is not timed: node compiles the hot WebAssembly functions a
// second time, optimised, while they run, later on a busy machine.
double MedianMicroseconds(int callsPerRound, const std::function<void()>& call)
{
    for (int i = 0; i < callsPerRound; ++i)
        call();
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

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: gatecalc-calculate-timing FOLDER [FIGURE]\n");
        return 2;
    }
    const std::string_view only = argc == 3 ? argv[2] : "";
    const std::string entered = gatecalc::EnterOutputFolder(argv[1]);
    if (!entered.empty()) {
        std::fprintf(stderr, "calculate-timing: %s\n", entered.c_str());
        return 1;
    }
    const gatecalc::cli::CliWindow window = Inputs();
    if (!std::holds_alternative<gatecalc::CheckedInputs>(gatecalc::CheckInputs(window, nullptr, "4", true))) {
        std::fprintf(stderr, "calculate-timing: the inputs were refused\n");
        return 1;
    }
    const gatecalc::Survey survey = gatecalc::RunSurvey(window);
    if (CalculateOnce() != gatecalc::CalcOutcome::AllFound || survey.Refusal
        || survey.Crystals.size() != gatecalc::kStandardCrystals.size()) {
        std::fprintf(stderr, "calculate-timing: the timed run found no counters, or the survey no crystals\n");
        return 1;
    }
    std::size_t sink = 0;
    const Figure figures[] = {
        {"calculate_us", 300, [] { CalculateOnce(); }},
        {"work_us", 3000, [&] { sink += WorkOnce(window); }},
        {"survey_us", 20, [&] { sink += gatecalc::RunSurvey(window).Crystals.size(); }},
        {"survey_json_us", 20, [&] { sink += gatecalc::report::SurveyJson(gatecalc::RunSurvey(window)).size(); }},
    };
    for (const Figure& figure : figures) {
        if (only.empty() || only == figure.name)
            std::printf("%s %.3f\n", figure.name, MedianMicroseconds(figure.callsPerRound, figure.call));
    }
    return sink == 0 ? 1 : 0;
}
