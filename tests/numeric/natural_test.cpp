// Whole numbers of any size and their quotients as doubles and as whole numbers.

#include "natural.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace gatecalc {
namespace {

constexpr std::uint64_t kTwoTo53 = std::uint64_t{1} << 53;

TEST(Natural, WorksWithNumbersOfAnySize)
{
    const Natural googol = Natural::PowerOfTen(100);
    EXPECT_EQ(Compare(googol, Natural::FromDigits("1" + std::string(100, '0'))), 0);
    EXPECT_EQ(googol.BitLength(), 333u);
    EXPECT_EQ(Compare(Natural::FromDigits("000123"), Natural(123)), 0);
    EXPECT_TRUE(Natural::FromDigits("").IsZero());
    EXPECT_TRUE(Natural::FromDigits("0000").IsZero());
    // (10^100 + 1) * (10^100 - 1) = 10^200 - 1
    const Natural one(1);
    const Natural nines = Natural::FromDigits(std::string(200, '9'));
    EXPECT_EQ(Compare(Natural::FromDigits("1" + std::string(99, '0') + "1") * (googol - one), nines), 0);
    EXPECT_EQ(Compare(nines - nines, Natural()), 0);
    EXPECT_EQ(Compare(Natural(3).ShiftedLeft(130), Natural(3) * Natural(1).ShiftedLeft(130)), 0);
    EXPECT_EQ(Compare(Natural(7), Natural(8)), -1);
    EXPECT_EQ(Compare(Natural(1).ShiftedLeft(64), Natural(std::numeric_limits<std::uint64_t>::max())), 1);
}

TEST(Natural, QuotientIsTheNearestDouble)
{
    const Natural one(1);
    const double aboveOne = std::nextafter(1.0, 2.0); // 1 + 2^-52
    EXPECT_EQ(NearestDouble(Natural(1), Natural(3)), 1.0 / 3);
    EXPECT_EQ(NearestDouble(Natural::FromDigits("18432"), Natural(10000)), 1.8432);
    EXPECT_EQ(NearestDouble(Natural(46080), Natural(1)), 46080.0);
    // Halfway between 1 and the next double: to the even one, 1.
    EXPECT_EQ(NearestDouble(Natural(kTwoTo53 + 1), Natural(kTwoTo53)), 1.0);
    EXPECT_EQ(NearestDouble(Natural(kTwoTo53 + 3), Natural(kTwoTo53)), std::nextafter(aboveOne, 2.0));
    // A hair above halfway, 2^-64 of the way: up. The first 64 bits of the
    // quotient alone are exactly halfway.
    EXPECT_EQ(NearestDouble(Natural((kTwoTo53 + 1) * 2047 + 1), Natural(2047).ShiftedLeft(53)), aboveOne);
    EXPECT_EQ(NearestDouble(Natural::PowerOfTen(400), Natural::PowerOfTen(100)), 1e300);
    EXPECT_EQ(NearestDouble(one, Natural::PowerOfTen(300)), 1e-300);
    EXPECT_EQ(NearestDouble(Natural(), Natural(7)), 0.0);
    // Too small for any double, but not 0.
    EXPECT_EQ(NearestDouble(one, Natural::PowerOfTen(400)), std::numeric_limits<double>::denorm_min());
    EXPECT_EQ(NearestDouble(Natural::PowerOfTen(400), one), std::numeric_limits<double>::infinity());
}

TEST(Natural, RoundedQuotientTakesTiesToEven)
{
    EXPECT_EQ(RoundedQuotient(Natural(5), Natural(2)), 2u);
    EXPECT_EQ(RoundedQuotient(Natural(7), Natural(2)), 4u);
    EXPECT_EQ(RoundedQuotient(Natural(8), Natural(3)), 3u);
    EXPECT_EQ(RoundedQuotient(Natural(7), Natural(3)), 2u);
    EXPECT_EQ(RoundedQuotient(Natural(1), Natural::PowerOfTen(50)), 0u);
    EXPECT_EQ(RoundedQuotient(Natural::PowerOfTen(40) * Natural(3), Natural::PowerOfTen(40)), 3u);
    const std::uint64_t largest = std::numeric_limits<std::uint64_t>::max();
    EXPECT_EQ(RoundedQuotient(Natural(largest), Natural(1)), largest);
    EXPECT_EQ(RoundedQuotient(Natural(largest).ShiftedLeft(1), Natural(2)), largest);
    EXPECT_FALSE(RoundedQuotient(Natural(1).ShiftedLeft(64), Natural(1)));
    // 2^64 - 1/2 rounds up to 2^64.
    EXPECT_FALSE(RoundedQuotient(Natural(1).ShiftedLeft(65) - Natural(1), Natural(2)));
}

} // namespace
} // namespace gatecalc
