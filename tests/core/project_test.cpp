/*
 * Pins the project table: caption layout, the marks that single out rows by index, the predivider
 * texts and the cycles per MHz. The tests share no state; they read a row through Row(index) or
 * hand a bare index to a helper. Expected figures are written out here, so a deliberate change to
 * the table needs the same change in these tests.
 */
#include "failure.h"
#include "project.h"

#include <gtest/gtest.h>

namespace gatecalc {
namespace {

TEST(ProjectTable, CaptionsKeepTheirColumns)
{
    for (int index = 0; index < kRowCount; ++index) {
        const std::string_view caption = Row(index).Caption;
        EXPECT_EQ(caption.size(), IsLcdRow(index) ? 66U : 74U) << index;
        EXPECT_EQ(caption[12], ':') << index;
        EXPECT_EQ(caption[26], '=') << index;
        // A caption may not reach its length through trailing blanks.
        EXPECT_NE(caption.back(), ' ') << index;
    }
    EXPECT_EQ(Row(4).Caption.substr(12, 2), ":2");
    EXPECT_EQ(RowName(0), "All LED");
    EXPECT_EQ(RowName(1), "VHF_UHF/256");
    EXPECT_EQ(RowName(11), "LCD:N");
}

TEST(ProjectTable, RowMarks)
{
    // Starts at -1, an index of no row, for which every mark must be false.
    for (int index = -1; index < kRowCount; ++index) {
        EXPECT_EQ(DividesIfBy100(index), index == 7 || index == 8) << index;
        EXPECT_EQ(IsVhfUhfRow(index), index >= 1 && index <= 3) << index;
        EXPECT_EQ(IsLcdRow(index), index == 10 || index == 11) << index;
    }
}

TEST(ProjectTable, PredividerTexts)
{
    EXPECT_EQ(PredividerTextFor(-1), "1");
    EXPECT_EQ(PredividerTextFor(0), "1");
    EXPECT_EQ(PredividerTextFor(1), "256");
    EXPECT_EQ(PredividerTextFor(2), "64");
    EXPECT_EQ(PredividerTextFor(3), "128");
    EXPECT_EQ(PredividerTextFor(9), "1");
}

TEST(ProjectTable, VhfUhfRowsDifferOnlyInNameUhfCyclesAndPredividerText)
{
    // Each is 250 times the row's predivider text: 256 gives 64000, 64 gives 16000, 128 gives
    // 32000.
    const std::int32_t uhfCycles[] = {64000, 16000, 32000};
    for (int index = 1; index <= 3; ++index) {
        const ProjectRow& row = Row(index);
        ASSERT_TRUE(row.Uhf.has_value());
        EXPECT_EQ(row.Uhf->UhfCyclesPerMHz, uhfCycles[index - 1]);
        // Compares from the colon on, leaving out the name.
        EXPECT_EQ(row.Caption.substr(12), Row(1).Caption.substr(12));
        EXPECT_EQ(row.CyclesPerMHz, 25000);
        const LedCoefficients uhf = UhfPassCoefficients(*row.Uhf);
        EXPECT_EQ((std::array{uhf.OuterFactor, uhf.MiddleFactor, uhf.InnerOffset, uhf.MiddleOffset, uhf.OuterOffset}),
            (std::array{120, 7, 36, 6, 12}));
    }
}

TEST(ProjectTable, CyclesPerMHzFromThePredivider)
{
    // Row 0 ignores the predivider, so 85900 cannot overflow here as it does for rows 9 and 11.
    EXPECT_EQ(CyclesPerMHzFor(0, 85900), 25000);
    EXPECT_EQ(CyclesPerMHzFor(4, 7), 250000);
    EXPECT_EQ(CyclesPerMHzFor(9, 2), 50000);
    EXPECT_EQ(CyclesPerMHzFor(11, 4), 100000);
    EXPECT_EQ(CyclesPerMHzFor(11, 0), 0);
    // The last predivider that fits 32 signed bits: 85899 * 25000 = 2,147,475,000, while 85900
    // gives 2,147,500,000, above 2,147,483,647.
    EXPECT_EQ(CyclesPerMHzFor(9, 85899), 2147475000);
    for (int index : {9, 11}) {
        try {
            CyclesPerMHzFor(index, 85900);
            FAIL() << "no failure for row " << index;
        } catch (const CalcFailure& failure) {
            EXPECT_EQ(failure.text(), "Integer overflow");
        }
    }
}

} // namespace
} // namespace gatecalc
