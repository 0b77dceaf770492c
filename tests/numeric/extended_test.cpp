#include "extended.h"
#include "failure.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <optional>

namespace gatecalc {
namespace {

std::optional<FailureKind> FailureOf(auto&& call)
{
    try {
        call();
    } catch (const CalcFailure& failure) {
        return failure.kind();
    }
    return std::nullopt;
}

TEST(RoundToCount, NearestWithTiesToEven)
{
    EXPECT_EQ(RoundToCount(Extended(100000.5)), 100000U);
    EXPECT_EQ(RoundToCount(Extended(100001.5)), 100002U);
    EXPECT_EQ(RoundToCount(Extended(100000.5) + 1e-11), 100001U);
    EXPECT_EQ(RoundToCount(Extended(-0.4)), 0U);
    EXPECT_EQ(RoundToCount(Extended(4294967295.4)), 4294967295U);
    // The extended product of the stored crystal, not its double rounding.
    EXPECT_EQ(RoundToCount(Extended(25000) * 4.00002), 100001U);
    EXPECT_EQ(RoundToCount(Extended(25000 * 4.00002)), 100000U);
}

TEST(RoundToCount, FailuresOutsideTheCountRange)
{
    constexpr double kTwoTo63 = 9223372036854775808.0;
    EXPECT_EQ(FailureOf([] { RoundToCount(Extended(4294967295.5)); }), FailureKind::RangeCheck);
    EXPECT_EQ(FailureOf([] { RoundToCount(Extended(-0.6)); }), FailureKind::RangeCheck);
    EXPECT_EQ(
        FailureOf([] { RoundToCount(Extended(std::numeric_limits<std::int64_t>::max())); }), FailureKind::RangeCheck);
    EXPECT_EQ(FailureOf([] { RoundToCount(Extended(kTwoTo63)); }), FailureKind::InvalidOperation);
    // Just below 2^63, but rounding (ties to even) reaches it.
    EXPECT_EQ(FailureOf([] { RoundToCount(Extended(kTwoTo63) - 0.5); }), FailureKind::InvalidOperation);
    EXPECT_EQ(FailureOf([] { RoundToCount(Extended(1e300)); }), FailureKind::InvalidOperation);
    EXPECT_EQ(FailureOf([] { RoundToCount(Extended(std::numeric_limits<double>::quiet_NaN())); }),
        FailureKind::InvalidOperation);
    EXPECT_EQ(FailureOf([] { RoundToCount(Extended(std::numeric_limits<double>::infinity())); }),
        FailureKind::InvalidOperation);
}

TEST(StoredQuotient, OverflowsOnlyBeyondTheDoubleRange)
{
    EXPECT_EQ(StoredQuotient(1000100.0, 1000000.0), 1.0001);
    EXPECT_EQ(StoredQuotient(1e-300, 1e300), 0.0);
    EXPECT_EQ(StoredQuotient(DBL_MAX, 1.0), DBL_MAX);
    EXPECT_EQ(FailureOf([] { StoredQuotient(1e200, 1e-200); }), FailureKind::FloatOverflow);
}

TEST(CalcFailure, TextsOfTheFailureBox)
{
    EXPECT_EQ(FailureMessageText("Integer overflow"), "Integer overflow.");
    EXPECT_EQ(FailureMessageText("ends in a point."), "ends in a point.");
    EXPECT_EQ(FailureMessageText("'12 ' is not a valid integer value"), "'12 ' is not a valid integer value.");
    EXPECT_EQ(FailureMessageText("I/O error 28"), "I/O error 28.");
    EXPECT_EQ(FailureMessageText("ends in a dash -"), "ends in a dash -");
    EXPECT_EQ(FailureMessageText(""), "");
}

TEST(CalcFailure, SystemErrorsName)
{
    EXPECT_EQ(CalcFailure::InputOutput(ENOENT).text(), "File not found");
    EXPECT_EQ(CalcFailure::InputOutput(ENOTDIR).text(), "Invalid filename");
    EXPECT_EQ(CalcFailure::InputOutput(ENAMETOOLONG).text(), "Invalid filename");
    EXPECT_EQ(CalcFailure::InputOutput(EMFILE).text(), "Too many open files");
    EXPECT_EQ(CalcFailure::InputOutput(EACCES).text(), "File access denied");
    EXPECT_EQ(CalcFailure::InputOutput(EROFS).text(), "File access denied");
    EXPECT_EQ(CalcFailure::InputOutput(ENOSPC).text(), "I/O error 28");
    EXPECT_EQ(CalcFailure::InputOutput(ENOSPC).kind(), FailureKind::InputOutput);
}

} // namespace
} // namespace gatecalc
