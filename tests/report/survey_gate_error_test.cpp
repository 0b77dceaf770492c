// The survey's gate errors, in its JSON, its table and the explain text, for
// the standard crystals against exact decimal arithmetic on the crystal and
// the calibration readings as typed.

#include "exact_decimal.h"
#include "fake_window.h"
#include "run_report.h"
#include "survey.h"
#include "survey_report.h"
#include "text_lines.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

namespace gatecalc::report {
namespace {

using testing::ErrorPpm;
using testing::ExactCycles;
using testing::PpmTextOf;

// The ppm cells of a table line, one per pass: the last word of each pass's
// columns (outcome, counters, ppm).
std::vector<std::string> PpmCells(const std::string& line)
{
    // The line is read word by word, so the widths of the columns do not matter. "4 found T1=41
    // T2=182 T3=29 Z=1 0 not found - -" gives the cells "0" and "-".
    std::istringstream words(line);
    std::vector<std::string> cells;
    std::string word;
    words >> word; // the crystal
    while (words >> word) {
        if (word == "not")
            words >> word; // "not found"
        std::string counter;
        // A pass without counters has a single "-" here and a second "-" as its ppm cell. Stopping
        // at the first one leaves the second to be read as the cell.
        do
            words >> counter; // "-" or T1=.. up to Z=..
        while (counter != "-" && counter.rfind("Z=", 0) != 0);
        words >> word;
        cells.push_back(word);
    }
    return cells;
}

// One survey to run. The readings stay texts, so that the reference takes the decimals as typed
// and not the doubles nearest to them.
struct Calibration {
    const char* Name;
    int Row;
    std::string Predivider;
    // The first pair calibrates the passes that are not UHF, the U pair the UHF ones.
    std::string Expected, Observed, ExpectedU, ObservedU;
};

TEST(SurveyGateError, IsExactForTheStandardCrystals)
{
    const std::string equal = "1000000";
    // Expected over observed scales the exact count: 1000100 over 1000000 turns 100000 cycles into
    // 100010, and 1250000 turns them into 125000. 1000000 over 999999 has no finite decimal, so
    // the reference has to be a fraction.
    const Calibration calibrations[] = {
        {"All LED", 0, "1", equal, equal, equal, equal},
        {"All LED, calibrated", 0, "1", "1000100", equal, equal, equal},
        {"All LED, calibrated to whole gates", 0, "1", "1250000", equal, equal, equal},
        {"row 4, calibrated in tenths", 4, "1", "999990.5", equal, equal, equal},
        {"VHF/UHF", 1, "1", equal, equal, equal, equal},
        {"VHF/UHF/64, calibrated", 2, "64", "1000050", equal, "999000", equal},
        {"VHF/UHF/128, calibrated", 3, "128", "1000000", "999999", "1000000.25", equal},
        {"LCD", 10, "1", equal, equal, equal, equal},
        {"LCD, calibrated", 10, "1", "1000100", equal, equal, equal},
    };
    for (const Calibration& c : calibrations) {
        SCOPED_TRACE(c.Name);
        testing::FakeWindow window;
        window.row = c.Row;
        // With no typed crystal the survey holds just the standard ones, which the size check
        // below relies on.
        window.Set(InputField::Crystal, "");
        window.Set(InputField::Predivider, c.Predivider);
        window.Set(InputField::Expected, c.Expected);
        window.Set(InputField::Observed, c.Observed);
        window.Set(InputField::ExpectedU, c.ExpectedU);
        window.Set(InputField::ObservedU, c.ObservedU);
        // The JSON, the table and the explain text are all made from this one survey, so their
        // passes can be compared by index.
        const Survey survey = RunSurvey(window);
        const auto json = nlohmann::json::parse(SurveyJson(survey));
        const std::vector<std::string> lines = testing::Lines(SurveyText(survey));
        ASSERT_EQ(json.at("crystals").size(), kStandardCrystals.size());

        for (std::size_t i = 0; i < survey.Crystals.size(); ++i) {
            const auto& crystal = json["crystals"][i];
            const std::string mhz = crystal.at("mhz");
            SCOPED_TRACE(mhz);
            const std::vector<std::string> cells = PpmCells(lines.at(i + 1));
            std::vector<std::string> gateLines;
            for (const std::string& line : testing::Lines(ExplainText(survey.Crystals[i].Passes)))
                if (line.rfind("  gate:", 0) == 0)
                    gateLines.push_back(line);
            // These two checks must stop the test, since the loop below uses one index for the
            // cells, the gate lines and the JSON passes.
            ASSERT_EQ(cells.size(), crystal.at("passes").size());
            ASSERT_EQ(gateLines.size(), cells.size());
            for (std::size_t p = 0; p < cells.size(); ++p) {
                const auto& pass = crystal["passes"][p];
                const bool uhf = pass.at("kind") == "uhf";
                // The crystal goes in as its text: 25000 cycles per MHz at "1.8432" is exactly
                // 46080.
                const testing::Rational exact = ExactCycles(
                    pass.at("cycles_per_mhz"), mhz, uhf ? c.ExpectedU : c.Expected, uhf ? c.ObservedU : c.Observed);
                const testing::Rational ppm = ErrorPpm(pass.at("target_cycles"), exact);
                // Compared without a tolerance: the report has to give the double nearest to the
                // exact count, not one a rounding step away.
                EXPECT_EQ(pass.at("exact_cycles"), exact.NearestDouble());
                // The gate line of --explain gives the target's error, found or not.
                EXPECT_EQ(gateLines[p].substr(gateLines[p].rfind(" (")), " (" + PpmTextOf(ppm) + " ppm)");
                // Without counters there is no gate to measure, so the JSON has null and the table
                // "-", although the explain line above still gives the target's error.
                if (!pass.at("found")) {
                    EXPECT_TRUE(pass.at("gate_error_ppm").is_null());
                    EXPECT_EQ(cells[p], "-");
                    continue;
                }
                // Exactly 0 where the exact count is whole.
                EXPECT_EQ(pass.at("gate_error_ppm"), ppm.NearestDouble()) << pass.at("kind");
                EXPECT_EQ(cells[p], PpmTextOf(ppm)) << pass.at("kind");
            }
        }
    }
}

} // namespace
} // namespace gatecalc::report
