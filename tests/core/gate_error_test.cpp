// The gate's error against exact rational arithmetic on the crystal and the
// calibration readings as typed.

#include "exact_decimal.h"
#include "extended.h"
#include "gate_error.h"
#include "lines.h"

#include <gtest/gtest.h>

#include <string>

namespace gatecalc {
namespace {

using testing::ErrorPpm;
using testing::ExactCycles;
using testing::PpmTextOf;

struct Inputs {
    const char* Name;
    std::int32_t CyclesPerMHz;
    std::string Crystal;
    std::string Expected;
    std::string Observed;
};

// The run's target for the inputs, and its error against the exact figures.
void ExpectExact(const Inputs& in)
{
    SCOPED_TRACE(in.Name);
    const CalibrationReadings readings{ReadDecimal(in.Expected), ReadDecimal(in.Observed)};
    const double observed = ReadingToNumber(readings.Observed);
    const double ratio = observed == 0 ? 1.0 : StoredQuotient(ReadingToNumber(readings.Expected), observed);
    const TargetCount target = CycleTarget(in.CyclesPerMHz, ReadingToNumber(ReadDecimal(in.Crystal)), ratio);
    const GateError error = GateErrorOf(in.CyclesPerMHz, ReadDecimal(in.Crystal), readings, target);

    const testing::Rational exact = ExactCycles(in.CyclesPerMHz, in.Crystal, in.Expected, in.Observed);
    EXPECT_EQ(error.ExactCycles, exact.NearestDouble());
    if (exact.Sign() == 0) {
        EXPECT_FALSE(error.Ppm);
        return;
    }
    const testing::Rational ppm = ErrorPpm(target, exact);
    ASSERT_TRUE(error.Ppm);
    EXPECT_EQ(*error.Ppm, ppm.NearestDouble()) << target;
    EXPECT_EQ(PpmText(error), PpmTextOf(ppm)) << target;
}

TEST(GateError, IsExactForTheTextsAsTyped)
{
    const std::string long4 = "4." + std::string(252, '0') + "1";
    const std::string longReading = "1" + std::string(254, '7');
    const Inputs cases[] = {
        {"a whole gate", 25000, "4", "1000000", "1000000"},
        // Whole in decimal, not in binary.
        {"1.8432 MHz", 25000, "1.8432", "1000000", "1000000"},
        {"2.4576 MHz", 25000, "2.4576", "", "0"},
        {"14.7456 MHz on a UHF pass", 64000, "14.7456", "1", "1"},
        {"a calibration that makes it whole", 25000, "1.8432", "1250000", "1000000"},
        {"a calibration with decimals", 25000, "3.2768", "1000000.5", "1000001"},
        {"not whole", 25000, "4.194304", "1000000", "1000000"},
        {"calibrated, not whole", 25000, "4.433619", "1000100", "1000000"},
        // The texts of the rounding corners: the product lies next to a tie.
        {"past 19 digits", 25000, "4.14798000000000000000000001", "1", "1"},
        {"nines", 25000, "4.08113999999999999", "1", "1"},
        {"a double product", 25000, "4.00002000000000000000001", "1", "1"},
        {"a vhf calibration", 25000, "4", "1000507.019530000000001", "1000042"},
        {"a uhf calibration", 64000, "4", "1000296.71989843749999999999", "1000076"},
        {"a trailing point", 25000, "4.", "10.", "10"},
        {"255 characters", 25000, long4, longReading, longReading.substr(0, 253) + ".5"},
        // Ties of the target, rounded to the even count.
        {"a tie rounded up", 3, "0.5", "1", "1"},
        {"a tie rounded down", 5, "0.5", "1", "1"},
        {"a target of 0", 1, "0.5", "1", "2"},
        // Errors of exactly 0.015 and -0.005 ppm, ties of the hundredths.
        {"a tie of hundredths rounded up", 25000, "4", "1000000000", "1000000015"},
        {"a tie of hundredths rounded down", 25000, "4", "1000000000", "999999995"},
        {"the largest factor", 2147475000, "2", "1", "1"},
        {"no cycles", 0, "4", "1", "1"},
        {"no expected reading", 25000, "4", "0", "1000000"},
        {"no observed reading", 25000, "4", "123456", ""},
    };
    for (const Inputs& c : cases)
        ExpectExact(c);
}

TEST(GateError, WholeGatesHaveNoErrorAndTheTextsRoundTheExactFigure)
{
    const CalibrationReadings equal{{"1000000", 0}, {"1000000", 0}};
    const GateError whole = GateErrorOf(25000, ReadDecimal("1.8432"), equal, 46080);
    EXPECT_EQ(whole.ExactCycles, 46080.0);
    EXPECT_EQ(whole.Ppm, 0.0);
    EXPECT_EQ(PpmText(whole), "0");
    EXPECT_EQ(GateErrorOf(25000, ReadDecimal("2.4576"), equal, 61440).ExactCycles, 61440.0);

    const struct {
        std::int32_t CyclesPerMHz;
        const char* Crystal;
        const char* Expected;
        const char* Observed;
        TargetCount Target;
        const char* Text;
    } texts[] = {
        {25000, "4.194304", "1", "1", 104858, "+3.81"},
        {25000, "4", "1000000000", "1000000015", 100000, "+0.02"}, // +0.015 to even
        {25000, "4", "1000000000", "999999995", 100000, "0.00"}, // -0.005 to even, not exact
        {25000, "4", "1000000", "1000000", 99999, "-10.00"},
        {3, "0.5", "1", "2", 0, "-1000000.00"},
        {3, "0.5", "1", "1", 2, "+333333.33"},
    };
    for (const auto& t : texts) {
        const CalibrationReadings readings{ReadDecimal(t.Expected), ReadDecimal(t.Observed)};
        EXPECT_EQ(PpmText(GateErrorOf(t.CyclesPerMHz, ReadDecimal(t.Crystal), readings, t.Target)), t.Text)
            << t.Crystal << " " << t.Target;
    }
}

} // namespace
} // namespace gatecalc
