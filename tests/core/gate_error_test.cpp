// The gate's error against the real numbers: the product of the three stored
// values and the error's quotient worked out exactly with MPFR at 1024 bits,
// then rounded once to a double.

#include "extended.h"
#include "gate_error.h"
#include "lines.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <random>

namespace gatecalc {
namespace {

class Exact {
public:
    Exact() { mpfr_init2(value_, 1024); }
    ~Exact() { mpfr_clear(value_); }
    Exact(const Exact&) = delete;
    Exact& operator=(const Exact&) = delete;
    mpfr_ptr get() { return value_; }

private:
    mpfr_t value_;
};

struct Reference {
    double ExactCycles;
    std::optional<double> Ppm;
};

// Every operation is exact at 1024 bits (the product has at most 137
// significant bits and the difference a few dozen more) but the quotient.
Reference ExactReference(std::int32_t cyclesPerMHz, double crystal, double ratio, TargetCount target)
{
    Exact product, difference, ppm;
    mpfr_set_si(product.get(), cyclesPerMHz, MPFR_RNDN);
    mpfr_mul_d(product.get(), product.get(), crystal, MPFR_RNDN);
    mpfr_mul_d(product.get(), product.get(), ratio, MPFR_RNDN);
    Reference reference{mpfr_get_d(product.get(), MPFR_RNDN), std::nullopt};
    if (mpfr_zero_p(product.get()))
        return reference;
    mpfr_ui_sub(difference.get(), target, product.get(), MPFR_RNDN);
    mpfr_div(ppm.get(), difference.get(), product.get(), MPFR_RNDN);
    mpfr_mul_ui(ppm.get(), ppm.get(), 1000000, MPFR_RNDN);
    reference.Ppm = mpfr_get_d(ppm.get(), MPFR_RNDN);
    return reference;
}

// Equal, or the next double towards it: one unit in the last place.
bool WithinOneUlp(double value, double reference)
{
    return value == reference || std::nextafter(reference, value) == value;
}

void ExpectAgrees(std::int32_t cyclesPerMHz, double crystal, double ratio)
{
    const TargetCount target = CycleTarget(cyclesPerMHz, crystal, ratio);
    const GateError error = GateErrorOf(cyclesPerMHz, crystal, ratio, target);
    const Reference reference = ExactReference(cyclesPerMHz, crystal, ratio, target);
    EXPECT_TRUE(WithinOneUlp(error.ExactCycles, reference.ExactCycles))
        << error.ExactCycles << " against " << reference.ExactCycles;
    ASSERT_EQ(error.Ppm.has_value(), reference.Ppm.has_value());
    if (!reference.Ppm)
        return;
    // An exact gate is exactly 0, and the sign is never wrong.
    if (*reference.Ppm == 0) {
        EXPECT_EQ(*error.Ppm, 0.0);
    }
    EXPECT_TRUE(WithinOneUlp(*error.Ppm, *reference.Ppm)) << *error.Ppm << " against " << *reference.Ppm;
}

TEST(GateError, AgreesWithTheExactFigureAtTheCorners)
{
    const struct {
        const char* Name;
        std::int32_t CyclesPerMHz;
        double Crystal;
        double Ratio;
    } corners[] = {
        {"a whole target", 25000, 4, 1},
        {"a crystal in binary fractions", 25000, TextToNumber("4.194304"), 1},
        // Texts whose target needs the x87 rounding: the product lies next
        // to a tie, and the extended product lands on it.
        {"past 19 digits", 25000, TextToNumber("4.14798000000000000000000001"), 1},
        {"nines", 25000, TextToNumber("4.08113999999999999"), 1},
        {"a double product", 25000, TextToNumber("4.00002000000000000000001"), 1},
        {"a vhf calibration", 25000, 4, StoredQuotient(TextToNumber("1000507.019530000000001"), 1000042)},
        {"a uhf calibration", 64000, 4, StoredQuotient(TextToNumber("1000296.71989843749999999999"), 1000076)},
        // Exact ties, rounded to the even count: up and down.
        {"a tie rounded up", 3, 0.5, 1},
        {"a tie rounded down", 5, 0.5, 1},
        {"a target of 0", 1, 0.5, 0.5},
        {"a vanishing ratio", 25000, 20, 1e-300},
        {"next to a whole count, above", 25000, std::nextafter(4.0, 5.0), 1},
        {"next to a whole count, below", 25000, std::nextafter(4.0, 3.0), std::nextafter(1.0, 2.0)},
        {"the largest factor", 2147475000, 2, 1},
        {"no cycles", 0, 4, 1},
        {"no ratio", 25000, 4, 0},
    };
    for (const auto& corner : corners) {
        SCOPED_TRACE(corner.Name);
        ExpectAgrees(corner.CyclesPerMHz, corner.Crystal, corner.Ratio);
    }
    EXPECT_EQ(GateErrorOf(3, 0.5, 1, 2).Ppm, 1e6 / 3);
    EXPECT_EQ(GateErrorOf(1, 0.5, 0.5, 0).Ppm, -1e6);
    EXPECT_EQ(GateErrorOf(25000, 4, 1, 100000).Ppm, 0.0);
    EXPECT_FALSE(GateErrorOf(0, 4, 1, 0).Ppm);
}

TEST(GateError, AgreesWithTheExactFigureOnRandomInputs)
{
    std::mt19937_64 random(19);
    std::uniform_int_distribution<std::int32_t> cycles(1, 2147483647);
    std::uniform_real_distribution<double> crystals(0.5, 20);
    std::uniform_real_distribution<double> ratios(0.5, 2);
    int checked = 0;
    for (int i = 0; i < 20000; ++i) {
        // Factors the firmware uses and any other, up to the targets that fit 32 bits.
        const std::int32_t cyclesPerMHz = i % 2 == 0 ? 25000 * (1 + i % 7) : cycles(random) / (1 << (i % 24));
        const double crystal = crystals(random);
        const double ratio = i % 3 == 0 ? 1.0 : ratios(random);
        if (static_cast<double>(cyclesPerMHz) * crystal * ratio > 4e9)
            continue;
        ExpectAgrees(cyclesPerMHz, crystal, ratio);
        ++checked;
        if (::testing::Test::HasFailure())
            FAIL() << cyclesPerMHz << " * " << crystal << " * " << ratio;
    }
    EXPECT_GT(checked, 10000);
}

TEST(GateError, PpmTextHasTwoDecimalsRoundedToEven)
{
    const struct {
        double Ppm;
        const char* Text;
    } cases[] = {
        {3.814697265625, "+3.81"},
        {-4.2919, "-4.29"},
        {0.125, "+0.12"},
        {0.375, "+0.38"},
        {-0.004, "0.00"},
        {1e-15, "0.00"},
        {0, "0"},
        {-1e6, "-1000000.00"},
        {1e6 / 3, "+333333.33"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PpmText(c.Ppm), c.Text) << c.Ppm;
}

} // namespace
} // namespace gatecalc
