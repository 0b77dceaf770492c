#include "failure.h"
#include "lines.h"
#include "output.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

namespace gatecalc {
namespace {

using testing::AsUnprivilegedUser;
using testing::ReadFile;
using testing::ScratchDirectory;
using testing::WriteFile;

std::string Retlw(const char* byte)
{
    return std::string("           retlw      ") + byte + "\r\n";
}

std::string IfTable(const char* number, const char* high, const char* middle, const char* low)
{
    return std::string("; IF: ") + number + "\r\n" + Retlw(high) + Retlw(middle) + Retlw(low);
}

struct IfTableCase {
    const char* name;
    const char* ifText;
    int row;
    std::string file;
};

const IfTableCase kIfTableCases[] = {
    {"ten_point_seven", "10.7", 0, IfTable("10.700000", "010h", "053h", "0B0h")},
    {"padded_to_nine", "0.455", 0, IfTable(" 0.455000", "000h", "0B1h", "0BCh")},
    {"kilohertz_row7", "38.9", 7, IfTable("38.900000", "000h", "097h", "0F4h")},
    {"kilohertz_row8", "10.7", 8, IfTable("10.700000", "000h", "029h", "0CCh")},
    {"six_hex_digits", "167.77215", 0, IfTable("167.772150", "0FFh", "0FFh", "0FFh")},
    {"seventh_digit_dropped", "200", 0, IfTable("200.000000", "031h", "02Dh", "000h")},
    {"comma_read_as_107", "10,7", 0, IfTable("107.000000", "0A3h", "044h", "0E0h")},
    {"empty_reads_zero", "", 0, IfTable(" 0.000000", "000h", "000h", "000h")},
};

class IfTableFile : public ::testing::TestWithParam<IfTableCase> { };

TEST_P(IfTableFile, IsWrittenByteForByte)
{
    const ScratchDirectory scratch;
    WriteIfTable(TextToNumber(GetParam().ifText), GetParam().row);
    EXPECT_EQ(ReadFile("iftable.inc"), GetParam().file);
}

INSTANTIATE_TEST_SUITE_P(Values, IfTableFile, ::testing::ValuesIn(kIfTableCases),
    [](const auto& param) { return std::string(param.param.name); });

TEST(IfTableFile, CountsOutsideTheRangeFailBeforeTheFileIsTouched)
{
    const ScratchDirectory scratch;
    WriteFile("iftable.inc", "earlier");
    EXPECT_EQ(IfCountFor(42949.672954, 0), 4294967295U);
    const struct {
        double ifMHz;
        int row;
        FailureKind kind;
    } cases[] = {{42949.672955, 0, FailureKind::RangeCheck}, {4294967.3, 7, FailureKind::RangeCheck},
        {1e14, 0, FailureKind::InvalidOperation}};
    for (const auto& c : cases) {
        try {
            WriteIfTable(c.ifMHz, c.row);
            ADD_FAILURE() << "no failure for " << c.ifMHz;
        } catch (const CalcFailure& failure) {
            EXPECT_EQ(failure.kind(), c.kind) << c.ifMHz;
        }
    }
    EXPECT_EQ(ReadFile("iftable.inc"), "earlier");
}

TEST(IfComment, RoundsTheDigitStringNotTheValue)
{
    EXPECT_EQ(FormatIfComment(12.3456785), "12.345679");
    EXPECT_EQ(FormatIfComment(10.7000015), "10.700002");
    EXPECT_EQ(FormatIfComment(10.7000005), "10.700000");
    EXPECT_EQ(FormatIfComment(9.9999996), "10.000000");
    EXPECT_EQ(FormatIfComment(15.9999999), "16.000000");
    EXPECT_EQ(FormatIfComment(1000.0), "1000.000000");
    EXPECT_EQ(FormatIfComment(42949.672954), "42949.672954");
    EXPECT_EQ(FormatIfComment(0.0), " 0.000000");
}

// Whatever a user types with up to six decimals comes back as typed, on the
// plain path and on the path of the rows that divide by 100 and multiply back.
TEST(IfComment, WritesEverySixDecimalIfAsTyped)
{
    std::mt19937_64 random(20081215);
    std::uniform_int_distribution<long long> micro(0, 4294967295LL);
    for (int i = 0; i < 200000; ++i) {
        const long long value = i < 100000 ? i : micro(random) / (1LL << (i % 16));
        char typed[32];
        std::snprintf(typed, sizeof typed, "%lld.%06lld", value / 1000000, value % 1000000);
        char expected[32];
        std::snprintf(expected, sizeof expected, "%9s", typed);
        const double read = TextToNumber(typed);
        ASSERT_EQ(FormatIfComment(read), expected) << typed;
        const double divided = static_cast<double>(Extended(read) / 100.0);
        ASSERT_EQ(FormatIfComment(Extended(divided) * 100.0), expected) << typed;
    }
}

TimingResult Result(int t1, int t2, int t3, int t4, int z)
{
    return {true, static_cast<std::uint8_t>(t1), static_cast<std::uint8_t>(t2), static_cast<std::uint8_t>(t3),
        static_cast<std::uint8_t>(t4), static_cast<std::uint8_t>(z)};
}

TEST(ConstantsFile, LabelSetsAndColumns)
{
    const ScratchDirectory scratch;
    const struct {
        LabelSet labels;
        bool withT4;
        TimingResult result;
        std::string file;
    } cases[] = {
        {LabelSet::T, false, Result(41, 182, 29, 0, 1),
            "T1          equ       .41\r\nT2          equ       .182\r\nT3          equ       .29\r\n"},
        {LabelSet::XT, false, Result(255, 1, 9, 0, 0),
            "XT1          equ       .255\r\nXT2          equ       .1\r\nXT3          equ       .9\r\n"},
        {LabelSet::AT, false, Result(71, 128, 9, 0, 1),
            "AT1          equ       .71\r\nAT2          equ       .128\r\nAT3          equ       .9\r\n"},
        {LabelSet::T, true, Result(11, 4, 235, 248, 3),
            "T1          equ       .11\r\nT2          equ       .4\r\nT3          equ       .235\r\n"
            "T4          equ       .248\r\n"},
    };
    for (const auto& c : cases) {
        WriteFile("constants.inc", "an earlier, longer file that must be truncated\r\n");
        IncludeFile file = OpenConstantsFile("constants.inc");
        EXPECT_EQ(ReadFile("constants.inc"), ""); // open and still empty while the values are shown
        WriteConstantsAndClose(file, c.labels, c.withT4, c.result);
        EXPECT_EQ(ReadFile("constants.inc"), c.file);
    }
}

TEST(NopFile, HoldsZLines)
{
    const ScratchDirectory scratch;
    WriteFile("z4led.inc", "          nop\r\n");
    WriteNopFile("z4led.inc", 0);
    EXPECT_TRUE(std::filesystem::exists("z4led.inc"));
    EXPECT_EQ(std::filesystem::file_size("z4led.inc"), 0U);
    WriteNopFile("z4lcd.inc", 8);
    std::string eight;
    for (int i = 0; i < 8; ++i)
        eight += "          nop\r\n";
    EXPECT_EQ(ReadFile("z4lcd.inc"), eight);
}

std::string FailureTextOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const CalcFailure& failure) {
        return failure.kind() == FailureKind::InputOutput ? failure.text() : "wrong kind: " + failure.text();
    }
    return "no failure";
}

TEST(IncludeFileFaults, AFolderTheUserCannotWriteTo)
{
    GATECALC_SKIP_ON_WINDOWS("a read-only folder on Windows still takes new files");
    GATECALC_SKIP_WITHOUT_UNPRIVILEGED_USER();
    const ScratchDirectory scratch;
    std::filesystem::create_directory("locked");
    std::filesystem::permissions("locked",
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec | std::filesystem::perms::others_read
            | std::filesystem::perms::others_exec);
    std::filesystem::current_path("locked");
    EXPECT_EQ(AsUnprivilegedUser([] { return FailureTextOf([] { WriteIfTable(10.7, 0); }); }), "File access denied");
    EXPECT_EQ(
        AsUnprivilegedUser([] { return FailureTextOf([] { WriteNopFile("z4led.inc", 1); }); }), "File access denied");
    EXPECT_FALSE(std::filesystem::exists("iftable.inc"));
    std::filesystem::current_path(scratch.path());
}

TEST(IncludeFileFaults, AnUnwritableFileFromAnEarlierRunStaysAsItWas)
{
    GATECALC_SKIP_ON_WINDOWS("wine keeps the read-only attribute as a permission bit, which root may ignore");
    GATECALC_SKIP_WITHOUT_UNPRIVILEGED_USER();
    const ScratchDirectory scratch;
    WriteFile("t1234led.inc", "earlier\r\n");
    std::filesystem::permissions(
        "t1234led.inc", std::filesystem::perms::owner_read | std::filesystem::perms::others_read);
    EXPECT_EQ(AsUnprivilegedUser([] { return FailureTextOf([] { OpenConstantsFile("t1234led.inc"); }); }),
        "File access denied");
    EXPECT_EQ(ReadFile("t1234led.inc"), "earlier\r\n");
}

TEST(IncludeFileFaults, AFullDiskShowsWhenTheLinesAreWritten)
{
    GATECALC_SKIP_ON_WINDOWS("Windows has no /dev/full");
    const ScratchDirectory scratch;
    std::filesystem::create_symlink("/dev/full", "t1234led.inc");
    IncludeFile file = OpenConstantsFile("t1234led.inc");
    EXPECT_EQ(FailureTextOf([&] { WriteConstantsAndClose(file, LabelSet::T, false, Result(1, 2, 3, 0, 0)); }),
        "I/O error 28");
    std::filesystem::create_symlink("/dev/full", "z4led.inc");
    EXPECT_EQ(FailureTextOf([] { WriteNopFile("z4led.inc", 8); }), "I/O error 28");
    // A nop file of Z = 0 writes nothing, so a full disk cannot stop it.
    EXPECT_EQ(FailureTextOf([] { WriteNopFile("z4led.inc", 0); }), "no failure");
}

TEST(IncludeFileFaults, AFolderStandingWhereTheFileGoes)
{
    const ScratchDirectory scratch;
    std::filesystem::create_directory("iftable.inc");
    std::filesystem::create_directory("nested");
    WriteFile("plain", "");
#ifdef _WIN32
    // Windows refuses a directory as EACCES and finds no path below a file.
    EXPECT_EQ(FailureTextOf([] { WriteIfTable(10.7, 0); }), "File access denied");
    EXPECT_EQ(FailureTextOf([] { WriteNopFile("plain/z4led.inc", 1); }), "File not found");
#else
    EXPECT_EQ(FailureTextOf([] { WriteIfTable(10.7, 0); }), "I/O error 21");
    EXPECT_EQ(FailureTextOf([] { WriteNopFile("plain/z4led.inc", 1); }), "Invalid filename");
#endif
    EXPECT_EQ(FailureTextOf([] { WriteNopFile("missing/z4led.inc", 1); }), "File not found");
}

} // namespace
} // namespace gatecalc
