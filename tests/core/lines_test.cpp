#include "failure.h"
#include "lines.h"
#include "predivider.h"

#include <gtest/gtest.h>

#include <string>

namespace gatecalc {
namespace {

struct NumberCase {
    const char* name;
    std::string text;
    double value;
    // The reading the value comes from: its digits and how many follow the point.
    const char* digits;
    int decimals;
};

// How real fields read: everything but digits and points is dropped first.
const NumberCase kNumberCases[] = {
    {"unit_after_number", "10.7 MHz", 10.7, "107", 1},
    {"thousands_commas", "1,000,000", 1000000.0, "1000000", 0},
    {"sign_dropped", "-5", 5.0, "5", 0},
    {"exponent_letter_dropped", "1e3", 13.0, "13", 0},
    {"empty", "", 0.0, "", 0},
    {"letters_only", "abc", 0.0, "", 0},
    {"leading_point", ".5", 0.5, "05", 1},
    {"blanks_around", "  4 ", 4.0, "4", 0},
    {"second_point_ends_reading", "1.2.3", 12.0, "12", 0},
    {"thousands_points", "1.000.000", 1000.0, "1000", 0},
    {"decimal_comma", "10,7", 107.0, "107", 0},
    {"trailing_point", "10.", 10.0, "10", 0},
    {"trailing_second_point", "10.7.", 107.0, "107", 0},
    {"double_point", "1..2", 1.0, "1", 0},
    {"lone_point", ".", 0.0, "0", 0},
    {"control_characters", "\t4\r\n", 4.0, "4", 0},
    {"high_bytes",
        "\xb5"
        "4\xff",
        4.0, "4", 0},
    {"crystal_with_rounding_tie", "4.00002", 4.00002, "400002", 5},
    {"nineteen_digits", "1234567890123456789", 1234567890123456789.0, "1234567890123456789", 0},
    {"many_decimals", "0.000000000000000000000000000001", 1e-30, "0000000000000000000000000000001", 30},
};

class TextToNumberTable : public ::testing::TestWithParam<NumberCase> { };

TEST_P(TextToNumberTable, ReadsTheFieldLeniently)
{
    const NumberCase& c = GetParam();
    EXPECT_EQ(TextToNumber(c.text), c.value);
    const DecimalReading reading = ReadDecimal(c.text);
    EXPECT_EQ(reading.Digits, c.digits);
    EXPECT_EQ(reading.Decimals, c.decimals);
    EXPECT_EQ(ReadingToNumber(reading), c.value);
}

INSTANTIATE_TEST_SUITE_P(Fields, TextToNumberTable, ::testing::ValuesIn(kNumberCases),
    [](const auto& param) { return std::string(param.param.name); });

TEST(CleanNumberText, KeepsDigitsAndPoints)
{
    EXPECT_EQ(CleanNumberText("a1 b.2,3"), "1.23");
    EXPECT_EQ(CleanNumberText("xyz"), " ");
    EXPECT_EQ(CleanNumberText(".5"), "0.5");
}

TEST(CleanNumberText, RejectsMoreThan255Bytes)
{
    EXPECT_EQ(TextToNumber(std::string(254, ' ') + "7"), 7.0);
    EXPECT_EQ(TextToNumber(std::string(255, '9')), 1e255);
    try {
        TextToNumber(std::string(256, '1'));
        FAIL() << "no failure";
    } catch (const CalcFailure& failure) {
        EXPECT_EQ(failure.kind(), FailureKind::RangeCheck);
        EXPECT_EQ(failure.text(), "Range check error");
    }
}

struct PredividerCase {
    const char* name;
    std::string text;
    char decimalSymbol;
    bool valid;
    int value; // -1: the strict conversion fails
};

const PredividerCase kPredividerCases[] = {
    {"plain", "12", '.', true, 12},
    {"leading_blank", " 12", '.', true, 12},
    {"trailing_blank", "12 ", '.', true, -1},
    {"leading_tab", "\t12", '.', true, -1},
    {"decimal_point", "1.5", '.', true, -1},
    {"comma_with_point_locale", "1,5", '.', false, 0},
    {"comma_with_comma_locale", "1,5", ',', true, -1},
    {"above_int32", "2147483648", '.', true, -1},
    {"int32_max", "2147483647", '.', true, 2147483647},
    {"letter", "x", '.', false, 0},
    {"blanks_only", "  \t ", '.', false, 0},
    {"two_symbols", "1.5.", '.', false, 0},
    {"sign", "-1", '.', false, 0},
    {"zero", "0", '.', true, 0},
};

class PredividerTable : public ::testing::TestWithParam<PredividerCase> { };

TEST_P(PredividerTable, ChecksAndConvertsStrictly)
{
    const PredividerCase& c = GetParam();
    ASSERT_EQ(IsValidNumber(c.text, c.decimalSymbol), c.valid);
    if (!c.valid)
        return;
    if (c.value >= 0) {
        EXPECT_EQ(StrictTextToInteger(c.text), c.value);
        return;
    }
    try {
        StrictTextToInteger(c.text);
        FAIL() << "no failure";
    } catch (const CalcFailure& failure) {
        EXPECT_EQ(failure.kind(), FailureKind::Conversion);
        EXPECT_EQ(failure.text(), "'" + c.text + "' is not a valid integer value");
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, PredividerTable, ::testing::ValuesIn(kPredividerCases),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace
} // namespace gatecalc
