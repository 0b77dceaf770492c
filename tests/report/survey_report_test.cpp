// The survey's table and JSON, and the gate error in the explain text.

#include "fake_window.h"
#include "run_report.h"
#include "survey.h"
#include "survey_report.h"
#include "text_lines.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace gatecalc::report {
namespace {

using testing::FakeWindow;
using testing::Lines;

// The first line that begins with the text, or "" if none does, which then fails the caller's
// comparison. Callers end the text with a blank or the mark, so that "4 " does not find the line
// of 4.096.
std::string LineStartingWith(const std::vector<std::string>& lines, const std::string& start)
{
    for (const std::string& line : lines) {
        if (line.rfind(start, 0) == 0)
            return line;
    }
    return "";
}

TEST(SurveyReport, TableHasALinePerCrystalWithEachPassAndTheTypedOneMarked)
{
    FakeWindow window;
    window.row = 1;
    window.Set(InputField::Crystal, "4.194304");
    const std::vector<std::string> lines = Lines(SurveyText(RunSurvey(window)));
    // A heading, a line for each standard crystal and the footnote. The typed 4.194304 is a
    // standard crystal itself, so it is marked in its place and adds no line.
    ASSERT_EQ(lines.size(), kStandardCrystals.size() + 2);
    EXPECT_EQ(lines.front().substr(0, 13), "MHz         L");
    EXPECT_NE(lines.front().find("LED pass"), std::string::npos);
    EXPECT_NE(lines.front().find("UHF pass"), std::string::npos);
    EXPECT_EQ(lines.back(), "* the typed crystal");
    // The LED error can be checked by hand: 25000 * 4.194304 is 104857.6 cycles, the target is
    // 104858, and 0.4 / 104857.6 is 3.81 ppm.
    EXPECT_EQ(LineStartingWith(lines, "4.194304 *"),
        "4.194304 *  found      T1=51 T2=139 T3=28 Z=2    +3.81   found      T1=71 T2=162 T3=74 Z=1    -1.70");
    // A whole count, here 25000 * 4 = 100000 for the LED pass, has the error "0", without sign or
    // decimals.
    EXPECT_EQ(LineStartingWith(lines, "4 "),
        "4           found      T1=41 T2=182 T3=29 Z=1    0       found      T1=71 T2=128 T3=9 Z=1     0");
    EXPECT_EQ(LineStartingWith(lines, "4.096 "),
        "4.096       found      T1=51 T2=125 T3=49 Z=1    0       found      T1=71 T2=145 T3=17 Z=1    0");
    // The target can also lie below the exact count: 25000 * 4.433619 is 110840.475, and 110840 is
    // 4.29 ppm less.
    EXPECT_EQ(LineStartingWith(lines, "4.433619 "),
        "4.433619    found      T1=51 T2=172 T3=42 Z=2    -4.29   found      T1=81 T2=135 T3=20 Z=0    +1.35");
    // A pass without counters has no gate, and so no error.
    const std::string noGate = "not found  -                         -";
    // Passes succeed or fail one by one: at 12 MHz the LED pass has counters and the UHF pass has
    // none.
    EXPECT_EQ(LineStartingWith(lines, "12 "), "12          found      T1=201 T2=173 T3=36 Z=0   0       " + noGate);
    EXPECT_EQ(LineStartingWith(lines, "20 "), "20          " + noGate + "       " + noGate);
}

// Crystals chosen because they divide exactly: 25000 * 1.8432 MHz is 46080
// cycles, not the product of the doubles next to the two.
TEST(SurveyReport, AWholeGateHasAnErrorOfExactlyZero)
{
    FakeWindow window;
    window.Set(InputField::Crystal, "");
    const auto survey = nlohmann::json::parse(SurveyJson(RunSurvey(window)));
    // Gives the first pass of a crystal, looked up by its text. A crystal that is not there gives
    // a null value, on which at() throws, so the test fails instead of passing unnoticed.
    const auto crystal = [&survey](const std::string& mhz) {
        for (const auto& c : survey.at("crystals"))
            if (c.at("mhz") == mhz)
                return c.at("passes").at(0);
        return nlohmann::json();
    };
    EXPECT_EQ(crystal("1.8432").at("exact_cycles"), 46080.0);
    EXPECT_EQ(crystal("1.8432").at("gate_error_ppm"), 0.0);
    EXPECT_EQ(crystal("2.4576").at("exact_cycles"), 61440.0);
    EXPECT_EQ(crystal("2.4576").at("gate_error_ppm"), 0.0);
    EXPECT_EQ(crystal("14.7456").at("gate_error_ppm"), 0.0);

    window.Set(InputField::Crystal, "1.8432");
    const Survey typed = RunSurvey(window);
    // The entry is found by its Typed flag, so the crystal field has to be set before this survey
    // runs.
    const SurveyCrystal& exact
        = *std::find_if(typed.Crystals.begin(), typed.Crystals.end(), [](const SurveyCrystal& c) { return c.Typed; });
    // 46080 * 4 / 1.8432 is 100000 microseconds, so both the seconds and the error come out
    // without a remainder.
    EXPECT_NE(
        ExplainText(exact.Passes).find("  gate:    46080 cycles * 4 / 1.8432 MHz = 0.1 s (0 ppm)\n"), std::string::npos)
        << ExplainText(exact.Passes);
}

// A pass without counters has no gate: its error is null, its exact count stays.
TEST(SurveyReport, JsonHasNoErrorForAPassWithoutCounters)
{
    FakeWindow window;
    window.row = 1;
    const auto survey = nlohmann::json::parse(SurveyJson(RunSurvey(window)));
    const auto& last = survey.at("crystals").back();
    ASSERT_EQ(last.at("mhz"), "20");
    for (const auto& pass : last.at("passes")) {
        EXPECT_EQ(pass.at("found"), false);
        EXPECT_TRUE(pass.at("gate_error_ppm").is_null()) << pass.at("kind");
        // The count and 20 are whole numbers, so this product is exact and can be compared
        // directly.
        EXPECT_EQ(pass.at("exact_cycles"), pass.at("cycles_per_mhz").get<double>() * 20);
    }
}

TEST(SurveyReport, TableNamesFailuresAndRefusals)
{
    FakeWindow window;
    window.row = 11;
    window.Set(InputField::Crystal, "25");
    window.Set(InputField::Predivider, "5000");
    const std::vector<std::string> lines = Lines(SurveyText(RunSurvey(window)));
    // The same row and predivider need 125000000 cycles at 1 MHz, so 20 MHz would need 2500000000,
    // more than the 2147483647 a signed 32-bit integer holds. The failure takes the place of the
    // passes on that crystal's line.
    EXPECT_EQ(LineStartingWith(lines, "20 "), "20        Integer overflow.");
    // A refused crystal keeps its line and its mark, and the other crystals are still surveyed.
    EXPECT_EQ(LineStartingWith(lines, "25 *"),
        "25 *      Xtal frequency should be larger than 500 kHz and smaller than 20 MHz!");

    window.Set(InputField::Predivider, "");
    // A predivider that cannot be read concerns all crystals, so the refusal is the whole text,
    // without heading or table.
    EXPECT_EQ(SurveyText(RunSurvey(window)), "Predivision factor cant be empty!\n");
}

TEST(SurveyReport, JsonCarriesEachCrystalWithItsPasses)
{
    FakeWindow window;
    window.row = 11;
    window.Set(InputField::Crystal, "");
    window.Set(InputField::Predivider, "5000");
    const auto survey = nlohmann::json::parse(SurveyJson(RunSurvey(window)));
    EXPECT_TRUE(survey.at("refusal").is_null());
    ASSERT_EQ(survey.at("crystals").size(), kStandardCrystals.size());
    const auto& first = survey["crystals"][0];
    EXPECT_EQ(first.at("mhz"), "1");
    EXPECT_EQ(first.at("xtal_mhz"), 1.0);
    EXPECT_EQ(first.at("typed"), false);
    EXPECT_TRUE(first.at("refusal").is_null());
    EXPECT_TRUE(first.at("failure").is_null());
    const auto& pass = first.at("passes").at(0);
    EXPECT_EQ(pass.at("kind"), "lcd");
    // 25000 cycles per MHz times the predivider of 5000, at 1 MHz.
    EXPECT_EQ(pass.at("target_cycles"), 125000000);
    EXPECT_EQ(pass.at("exact_cycles"), 125000000.0);
    EXPECT_EQ(pass.at("gate_error_ppm"), 0.0);
    EXPECT_TRUE(pass.contains("counters") && pass.contains("crystal_mhz") && pass.contains("reachable_cycles"));
    const auto& last = survey["crystals"].back();
    EXPECT_EQ(last.at("mhz"), "20");
    // A failure belongs to its crystal: the passes are an empty array, not null, and the crystals
    // before it keep theirs.
    EXPECT_EQ(last.at("failure"), "Integer overflow.");
    EXPECT_TRUE(last.at("passes").empty());

    window.Set(InputField::Predivider, "x");
    // The whole text is compared, so this also fixes the indent of two, the order of the keys and
    // the empty array that stands for no crystals.
    EXPECT_EQ(SurveyJson(RunSurvey(window)),
        "{\n  \"refusal\": \"Predivision factor must be valid number!\",\n  \"crystals\": []\n}");
}

TEST(SurveyReport, ExplainsTheGateErrorAfterItsSeconds)
{
    // The record is built by hand, without a window or a survey. The crystal is in it twice, as a
    // double and as digits with their count of decimals: "4194304" with 6 is 4.194304.
    PassRecord pass{PassKind::Led, 25000, 4.194304, {"4194304", 6}, 1, {}, 104858, ProjectLoopFormula(0, false), {}};
    const std::string text = ExplainText({pass});
    EXPECT_NE(text.find("  gate:    104858 cycles * 4 / 4.194304 MHz = 0.10000038146972656 s (+3.81 ppm)\n"),
        std::string::npos)
        << text;
    // Both forms of the crystal change together, or the record would contradict itself. 25000 * 4
    // is the new target exactly, so the error is 0.
    pass.Crystal = 4;
    pass.CrystalReading = {"4", 0};
    pass.Target = 100000;
    EXPECT_NE(ExplainText({pass}).find("= 0.1 s (0 ppm)\n"), std::string::npos);
}

} // namespace
} // namespace gatecalc::report
