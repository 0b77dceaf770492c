// The crystal survey against the Calculate command itself: each crystal's
// passes are what a run at that crystal searches, shows and writes, with
// what the calculation finds of the run's passes.

#include "calculate.h"
#include "failure.h"
#include "fake_window.h"
#include "pass_findings.h"
#include "project.h"
#include "scratch_dir.h"
#include "survey.h"

#include <gtest/gtest.h>

#include <regex>

namespace gatecalc {
namespace {

using testing::FakeWindow;
using testing::ReadFile;
using testing::ScratchDirectory;

class PassRecorder final : public CalcObserver {
public:
    std::vector<PassRecord> passes;
    std::vector<std::string> files;
    void PassSearched(const PassRecord& pass) override { passes.push_back(pass); }
    void FileWritten(std::string_view name) override { files.emplace_back(name); }
};

// The counters a constants file defines, in its order.
std::vector<int> DefinedCounters(const std::string& file)
{
    std::vector<int> values;
    static const std::regex equ(R"(equ +\.(\d+))");
    for (auto it = std::sregex_iterator(file.begin(), file.end(), equ); it != std::sregex_iterator(); ++it)
        values.push_back(std::stoi((*it)[1]));
    return values;
}

std::vector<int> Counters(const PassRecord& pass)
{
    const TimingResult& r = pass.Result;
    if (pass.Kind == PassKind::Lcd)
        return {r.T1, r.T2, r.T3, r.T4};
    return {r.T1, r.T2, r.T3};
}

const char* ConstantsFile(PassKind kind)
{
    return kind == PassKind::Lcd ? "t1234lcd.inc" : kind == PassKind::Uhf ? "t123uled.inc" : "t1234led.inc";
}

void ExpectSamePass(const PassRecord& surveyed, const PassRecord& run)
{
    EXPECT_EQ(surveyed.Kind, run.Kind);
    EXPECT_EQ(surveyed.CyclesPerMHz, run.CyclesPerMHz);
    EXPECT_EQ(surveyed.Crystal, run.Crystal);
    EXPECT_EQ(surveyed.Ratio, run.Ratio);
    EXPECT_EQ(surveyed.Target, run.Target);
    EXPECT_EQ(surveyed.Formula, run.Formula);
    EXPECT_EQ(surveyed.Result, run.Result);
}

void ExpectSameFindings(const PassFindings& surveyed, const PassFindings& run)
{
    EXPECT_EQ(surveyed.Error.ExactCycles, run.Error.ExactCycles);
    EXPECT_EQ(surveyed.Error.Ppm, run.Error.Ppm);
    EXPECT_EQ(surveyed.Error.PpmHundredths, run.Error.PpmHundredths);
    EXPECT_EQ(surveyed.GateSeconds, run.GateSeconds);
    EXPECT_EQ(surveyed.Count, run.Count);
    EXPECT_EQ(surveyed.Reach.Cycles, run.Reach.Cycles);
    EXPECT_EQ(surveyed.Reach.Crystals, run.Reach.Crystals);
}

// Runs Calculate at the crystal in a folder of its own and holds the
// surveyed crystal against what it searched, showed, wrote and said.
void ExpectSameAsCalculate(const FakeWindow& inputs, const OwnFormula* formula, const SurveyCrystal& crystal)
{
    SCOPED_TRACE("crystal " + crystal.Text);
    ScratchDirectory scratch;
    FakeWindow window = inputs;
    window.Set(InputField::Crystal, crystal.Text);
    PassRecorder recorder;
    std::optional<std::string> failure;
    CalcOutcome outcome = CalcOutcome::Refused;
    try {
        outcome = RunCalculate(window, {formula, &recorder});
    } catch (const CalcFailure& caught) {
        failure = caught.text();
    }
    EXPECT_EQ(crystal.Failure, failure);
    if (crystal.Refusal) {
        EXPECT_EQ(outcome, CalcOutcome::Refused);
        EXPECT_EQ(window.Messages(), std::vector<std::string>{*crystal.Refusal});
    }
    ASSERT_EQ(crystal.Passes.size(), recorder.passes.size());
    std::size_t shown = 0;
    for (std::size_t i = 0; i < crystal.Passes.size(); ++i) {
        const PassRecord& pass = crystal.Passes[i].Pass;
        ExpectSamePass(pass, recorder.passes[i]);
        ExpectSameFindings(crystal.Passes[i], FindingsOf(recorder.passes[i]));
        if (!pass.Result.Found)
            continue;
        // Shown in the result fields and written into the pass's constants file.
        ASSERT_LT(shown, window.shownPasses.size());
        const std::array<std::string, 5>& fields = window.shownPasses[shown++];
        EXPECT_EQ(fields[0], std::to_string(pass.Result.T1));
        EXPECT_EQ(fields[4], std::to_string(pass.Result.Z));
        EXPECT_EQ(DefinedCounters(ReadFile(ConstantsFile(pass.Kind))), Counters(pass));
    }
    EXPECT_EQ(shown, window.shownPasses.size());
}

struct SurveyCase {
    const char* Name;
    int Row;
    std::optional<OwnFormula> Formula;
    std::vector<std::pair<InputField, const char*>> Fields;
};

std::vector<SurveyCase> SurveyCases()
{
    const std::vector<std::pair<InputField, const char*>> calibrations[] = {
        {},
        {{InputField::Expected, "1000100"}, {InputField::Observed, "1000000"}},
        {{InputField::Expected, "750000"}, {InputField::Observed, "1000000"}, {InputField::ExpectedU, "1000296.7198"},
            {InputField::ObservedU, "1000076"}},
    };
    std::vector<SurveyCase> cases;
    for (int row = 0; row < kRowCount; ++row) {
        for (const auto& calibration : calibrations)
            cases.push_back({"row", row, std::nullopt, calibration});
    }
    // A typed crystal between the standard ones, and one that equals one of them.
    cases.push_back({"typed", 0, std::nullopt, {{InputField::Crystal, "4.00002"}}});
    cases.push_back({"typed standard", 1, std::nullopt, {{InputField::Crystal, "4.000"}}});
    cases.push_back({"typed too high", 10, std::nullopt, {{InputField::Crystal, "25"}}});
    // Predividers of the N rows: an ordinary one, one whose large targets
    // overflow the four-loop coarse phase, one that overflows at once.
    cases.push_back({"predivider", 9, std::nullopt, {{InputField::Predivider, "10"}}});
    cases.push_back({"predivider", 11, std::nullopt, {{InputField::Predivider, "3"}}});
    cases.push_back({"coarse overflow", 11, std::nullopt, {{InputField::Predivider, "5000"}}});
    cases.push_back({"factor overflow", 11, std::nullopt, {{InputField::Predivider, "85900"}}});
    cases.push_back({"uhf target too large", 2, std::nullopt,
        {{InputField::ExpectedU, "100000000000000000000"}, {InputField::ObservedU, "1"}}});
    cases.push_back({"own led formula", 0, OwnFormula{LedLoopFormula({50, 6, 30, 4, 9}), 40000}, {}});
    cases.push_back({"own led formula with cycles a turn", 0,
        OwnFormula{std::get<LoopFormula>(ParseLoopFormula("led:50,6,30,4,9/4,3,5")), 40000}, {}});
    cases.push_back({"own lcd formula with overheads", 0,
        OwnFormula{std::get<LoopFormula>(ParseLoopFormula("lcd:6,3,11/9,10")), 25000}, {}});
    cases.push_back({"own lcd formula", 0, OwnFormula{LcdLoopFormula(), 30000},
        {{InputField::Expected, "1000100"}, {InputField::Observed, "1000000"}}});
    return cases;
}

TEST(Survey, EachCrystalIsWhatCalculateAtItSearchesShowsAndWrites)
{
    for (const SurveyCase& c : SurveyCases()) {
        SCOPED_TRACE(std::string(c.Name) + " " + std::to_string(c.Row));
        FakeWindow window;
        window.row = c.Row;
        window.Set(InputField::Crystal, "");
        window.Set(InputField::Predivider, std::string(PredividerTextFor(c.Row)));
        for (const auto& [field, text] : c.Fields)
            window.Set(field, text);
        const OwnFormula* formula = c.Formula ? &*c.Formula : nullptr;
        const Survey survey = RunSurvey(window, formula);
        ASSERT_FALSE(survey.Refusal) << *survey.Refusal;
        const bool typed = !window.FieldText(InputField::Crystal).empty();
        ASSERT_GE(survey.Crystals.size(), kStandardCrystals.size());
        EXPECT_LE(survey.Crystals.size(), kStandardCrystals.size() + 1);
        EXPECT_EQ(std::count_if(survey.Crystals.begin(), survey.Crystals.end(),
                      [](const SurveyCrystal& crystal) { return crystal.Typed; }),
            typed ? 1 : 0);
        for (const SurveyCrystal& crystal : survey.Crystals)
            ExpectSameAsCalculate(window, formula, crystal);
    }
}

TEST(Survey, ListsEveryStandardCrystalOnceByFrequencyWithTheTypedOneMarked)
{
    FakeWindow window;
    window.Set(InputField::Crystal, "4.00002");
    const Survey survey = RunSurvey(window);
    ASSERT_EQ(survey.Crystals.size(), kStandardCrystals.size() + 1);
    for (std::size_t i = 1; i < survey.Crystals.size(); ++i)
        EXPECT_LT(*survey.Crystals[i - 1].MHz, *survey.Crystals[i].MHz);
    const auto typed
        = std::find_if(survey.Crystals.begin(), survey.Crystals.end(), [](const SurveyCrystal& c) { return c.Typed; });
    ASSERT_NE(typed, survey.Crystals.end());
    EXPECT_EQ(typed->Text, "4.00002");
    EXPECT_EQ(std::prev(typed)->Text, "4");
    EXPECT_EQ(typed->Passes.at(0).Pass.Target, 100001U);

    window.Set(InputField::Crystal, "4.000");
    const Survey merged = RunSurvey(window);
    ASSERT_EQ(merged.Crystals.size(), kStandardCrystals.size());
    EXPECT_EQ(merged.Crystals.at(9).Text, "4");
    EXPECT_TRUE(merged.Crystals.at(9).Typed);
}

// A refused survey says what Calculate says; a ratio message quotes the typed
// crystal, or the standard table's span without one.
TEST(Survey, IsRefusedWithCalculatesMessage)
{
    const struct {
        const char* Name;
        std::vector<std::pair<InputField, const char*>> Fields;
        int Row;
    } cases[] = {
        {"empty predivider", {{InputField::Predivider, ""}}, 0},
        {"invalid predivider", {{InputField::Predivider, "1,5"}}, 0},
        {"no row", {}, -1},
        {"ratio", {{InputField::Expected, "2500000"}}, 0},
        {"ratio, typed", {{InputField::Expected, "0"}, {InputField::Crystal, "4.5"}}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ScratchDirectory scratch;
        FakeWindow window;
        window.row = c.Row;
        window.Set(InputField::Crystal, "");
        for (const auto& [field, text] : c.Fields)
            window.Set(field, text);
        const Survey survey = RunSurvey(window);
        ASSERT_TRUE(survey.Refusal);
        EXPECT_TRUE(survey.Crystals.empty());
        const bool typed = !window.FieldText(InputField::Crystal).empty();
        if (!typed)
            window.Set(InputField::Crystal, "4");
        EXPECT_EQ(RunCalculate(window), CalcOutcome::Refused);
        std::vector<std::string> messages = window.Messages();
        ASSERT_EQ(messages.size(), 1U);
        if (!typed)
            messages[0] = std::regex_replace(messages[0], std::regex("have 4 MHz"), "have 1 to 20 MHz");
        EXPECT_EQ(messages[0], *survey.Refusal);
    }
}

// Nothing is shown, no cursor is set and no file is written.
TEST(Survey, LeavesTheWindowAndTheFolderAlone)
{
    ScratchDirectory scratch;
    FakeWindow window;
    window.row = 1;
    RunSurvey(window);
    window.Set(InputField::Expected, "0");
    RunSurvey(window);
    EXPECT_TRUE(window.log.empty());
    EXPECT_TRUE(std::filesystem::is_empty(scratch.path()));
}

} // namespace
} // namespace gatecalc
