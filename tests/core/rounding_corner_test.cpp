// Field texts whose target cycle count depends on the x87 rounding: correctly
// rounded arithmetic (the texts read as the nearest double, the products at 53
// or at 113 bits) gives the count in the last column, Gatecalc must give the
// one before it on every platform. Found by gatecalc-rounding-corner-search
// (rounding_corner_search.cpp), which tries texts at exact ties of the count.

#include "calculate.h"
#include "fake_window.h"
#include "project.h"
#include "scratch_dir.h"
#include "search.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace gatecalc {
namespace {

struct Corner {
    const char* name;
    int row;
    const char* crystal;
    const char* expected;
    const char* observed;
    const char* expectedU;
    const char* observedU;
    int pass; // 0: the first pass, 1: the UHF pass
    std::int64_t x87Count;
    std::int64_t correctlyRoundedCount;
};

void PrintTo(const Corner& corner, std::ostream* out)
{
    *out << corner.name;
}

// The cycle count of the counters a pass showed, by the pass's own formula.
std::int64_t ShownCount(const std::array<std::string, 5>& shown, const LedCoefficients& coefficients)
{
    return ThreeLoopCount(
        coefficients, std::stoi(shown[0]), std::stoi(shown[1]), std::stoi(shown[2]), std::stoi(shown[4]));
}

class RoundingCorner : public ::testing::TestWithParam<Corner> { };

TEST_P(RoundingCorner, TargetCountIsTheX87One)
{
    const Corner& c = GetParam();
    const testing::ScratchDirectory scratch;
    testing::FakeWindow window;
    window.row = c.row;
    window.Set(InputField::Crystal, c.crystal);
    window.Set(InputField::Expected, c.expected);
    window.Set(InputField::Observed, c.observed);
    window.Set(InputField::ExpectedU, c.expectedU);
    window.Set(InputField::ObservedU, c.observedU);
    EXPECT_EQ(RunCalculate(window), CalcOutcome::AllFound);
    ASSERT_GT(window.shownPasses.size(), static_cast<std::size_t>(c.pass));
    const LedCoefficients coefficients = c.pass == 0 ? Row(c.row).Led : UhfPassCoefficients(*Row(c.row).Uhf);
    const std::int64_t count = ShownCount(window.shownPasses.at(static_cast<std::size_t>(c.pass)), coefficients);
    EXPECT_EQ(count, c.x87Count);
    EXPECT_NE(count, c.correctlyRoundedCount);
}

INSTANTIATE_TEST_SUITE_P(Texts, RoundingCorner,
    ::testing::Values(
        // 25000 * crystal lies just beside a tie; the 64-bit product lands on it.
        Corner{"crystal_past_19_digits", 0, "4.14798000000000000000000001", "1", "1", "1", "1", 0, 103700, 103699},
        Corner{"crystal_nines", 0, "4.08113999999999999", "1", "1", "1", "1", 0, 102028, 102029},
        // A double product rounds to the tie and then to even; x87 keeps the excess.
        Corner{"crystal_double_product", 0, "4.00002000000000000000001", "1", "1", "1", "1", 0, 100001, 100000},
        // The quotient of the calibration readings is rounded twice, to 64 bits and to double.
        Corner{"vhf_calibration", 0, "4", "1000507.019530000000001", "1000042", "1", "1", 0, 100047, 100046},
        Corner{"uhf_calibration", 1, "4", "1000000", "1000000", "1000296.71989843749999999999", "1000076", 1, 256057,
            256056}),
    [](const ::testing::TestParamInfo<Corner>& corner) { return std::string(corner.param.name); });

} // namespace
} // namespace gatecalc
