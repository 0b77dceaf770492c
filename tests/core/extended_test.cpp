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
    EXPECT_EQ(RoundToCount(100000.5L), 100000U);
    EXPECT_EQ(RoundToCount(100001.5L), 100002U);
    EXPECT_EQ(RoundToCount(100000.50000000001L), 100001U);
    EXPECT_EQ(RoundToCount(-0.4L), 0U);
    EXPECT_EQ(RoundToCount(4294967295.4L), 4294967295U);
    // The extended product of the stored crystal, not its double rounding.
    EXPECT_EQ(RoundToCount(static_cast<Extended>(25000) * 4.00002), 100001U);
    EXPECT_EQ(RoundToCount(static_cast<Extended>(25000 * 4.00002)), 100000U);
}

TEST(RoundToCount, FailuresOutsideTheCountRange)
{
    EXPECT_EQ(FailureOf([] { RoundToCount(4294967295.5L); }), FailureKind::RangeCheck);
    EXPECT_EQ(FailureOf([] { RoundToCount(-0.6L); }), FailureKind::RangeCheck);
    EXPECT_EQ(FailureOf([] { RoundToCount(9223372036854775807.0L); }), FailureKind::RangeCheck);
    EXPECT_EQ(FailureOf([] { RoundToCount(9223372036854775808.0L); }), FailureKind::InvalidOperation);
    EXPECT_EQ(FailureOf([] { RoundToCount(1e300L); }), FailureKind::InvalidOperation);
    EXPECT_EQ(
        FailureOf([] { RoundToCount(std::numeric_limits<Extended>::quiet_NaN()); }), FailureKind::InvalidOperation);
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
