// --json, --explain and --formula, run as a user runs them.

#include "cli_fixture.h"
#include "literal_search.h"
#include "project.h"
#include "search.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>
#include <regex>
#include <sstream>

namespace gatecalc::testing {
namespace {

using nlohmann::json;

// The values of the "equ" lines of a constants file, in order.
std::vector<int> EquValues(const std::string& text)
{
    std::vector<int> values;
    // The CRLF is part of the pattern, so a line that ends in a bare newline gives no value and
    // the comparison with the counters fails. Decimal digits after the dot are captured; the name
    // before "equ" is not looked at, so the result depends on line order alone.
    const std::regex line("equ       \\.([0-9]+)\r\n");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), line); it != std::sregex_iterator(); ++it)
        values.push_back(std::stoi((*it)[1].str()));
    return values;
}

// Counts the padding by exact text: ten spaces, "nop" and CRLF. Each search starts after the
// previous match, so a line is counted once, and a file without such a line gives 0.
std::size_t NopLines(const std::string& text)
{
    std::size_t lines = 0;
    const std::string nop = "          nop\r\n";
    for (std::size_t at = text.find(nop); at != std::string::npos; at = text.find(nop, at + nop.size()))
        ++lines;
    return lines;
}

class CliJson : public CliProcess {
protected:
    // Parses the whole of standard output as one JSON value.
    static json Parse(const ProcessResult& result)
    {
        // json::parse also throws when text follows the value, so a stray line printed after the
        // report fails here. On a throw the value stays null and the test goes on, which is why a
        // caller that needs an object checks for one.
        json parsed;
        EXPECT_NO_THROW(parsed = json::parse(result.Stdout)) << result.Stdout;
        return parsed;
    }

    // Empties the folder between two runs of one test, so that files of the first run cannot be
    // taken for files of the second. remove_all also takes a directory, such as the z4led.inc that
    // one JsonCase creates.
    void RemoveFiles() const
    {
        for (const std::string& name : Files())
            fs::remove_all(directory_ / name);
    }
};

// The coefficients each kind of pass of a row searches.
std::optional<LedCoefficients> Coefficients(const std::string& kind, int row)
{
    // An empty result means the pass is not a three-loop one, and callers then use the four-loop
    // count. The uhf branch dereferences the row's Uhf, so it may be asked only for a row that has
    // one.
    if (kind == "led")
        return Row(row).Led;
    if (kind == "uhf")
        return UhfPassCoefficients(*Row(row).Uhf);
    return std::nullopt;
}

// One command line and what its report must hold. Kinds and Found run in parallel, one entry for
// each pass, and must have the same length.
struct JsonCase {
    const char* Name;
    std::vector<std::string> Arguments;
    int ExitStatus;
    const char* Outcome;
    std::vector<std::string> Kinds; // of the passes, in order
    std::vector<bool> Found;
    std::vector<std::string> Files; // in the order written
    // Sets up the folder before a run. It is called once before the JSON run and again before the
    // text run, so it must work on an emptied folder each time.
    std::function<void(const fs::path&)> Prepare = nullptr;
};

class CliJsonRun : public CliJson, public ::testing::WithParamInterface<JsonCase> { };

TEST_P(CliJsonRun, ReportsWhatTheRunShowedSearchedAndWrote)
{
    const JsonCase& c = GetParam();
    // The same arguments are run twice, first with --json and then without. Both runs must start
    // from the same folder, or their outcomes could not be compared.
    if (c.Prepare)
        c.Prepare(directory_);
    std::vector<std::string> args = c.Arguments;
    args.push_back("--json");
    const ProcessResult result = Run(args);
    EXPECT_EQ(result.ExitStatus, c.ExitStatus);
    const json report = Parse(result);
    ASSERT_TRUE(report.is_object());
    EXPECT_EQ(report["outcome"], c.Outcome);
    // Compared as an array, so the order of writing counts too. An empty vector becomes [] and not
    // null, which is what a run that wrote nothing must report.
    EXPECT_EQ(report["files"], json(c.Files));

    // The messages and fields are what the text output shows.
    RemoveFiles();
    // RemoveFiles may have taken away what the preparation made, so it is made again for the text
    // run.
    if (c.Prepare)
        c.Prepare(directory_);
    const ProcessResult text = Run(c.Arguments);
    // Rebuilds the text output from the report: one line for each message, then a single line with
    // the five fields. The fields are read as strings; a number in their place would throw.
    std::string shown;
    for (const json& message : report["messages"])
        shown += message.get<std::string>() + "\n";
    const json& fields = report["fields"];
    shown += "T1=" + fields["T1"].get<std::string>() + " T2=" + fields["T2"].get<std::string>()
        + " T3=" + fields["T3"].get<std::string>() + " T4=" + fields["T4"].get<std::string>()
        + " Z=" + fields["Z"].get<std::string>() + "\n";
    EXPECT_EQ(shown, text.Stdout);
    EXPECT_EQ(text.ExitStatus, result.ExitStatus);
    // A null failure stands for an empty standard error, so a run without a failure must print
    // nothing there.
    const std::string failure = report["failure"].is_null() ? "" : report["failure"].get<std::string>() + "\n";
    EXPECT_EQ(text.Stderr, failure);

    // Both values are converted before the passes are looked at, even in cases that expect none. A
    // null in either would throw, so each case in the table needs a crystal that reads as a
    // number.
    const int row = report["project"]["row"];
    const double crystal = report["inputs"]["xtal_mhz"];
    const json& passes = report["passes"];
    // Fatal on a mismatch, because the loop indexes Kinds and Found by pass.
    ASSERT_EQ(passes.size(), c.Kinds.size());
    for (std::size_t i = 0; i < passes.size(); ++i) {
        const json& pass = passes[i];
        SCOPED_TRACE("pass " + std::to_string(i));
        EXPECT_EQ(pass["kind"], c.Kinds[i]);
        EXPECT_EQ(pass["found"], c.Found[i]);
        const auto target = pass["target_cycles"].get<std::int64_t>();
        // The target must be the product rounded once, at the end; the 1e-6 allows for floating
        // point. For CorrectedTarget, 25000 * 4.00002 * 1.0001 = 100010.50005, so 100011 is within
        // the half cycle. Rounding 100000.5 to 100000 before applying the ratio would give 100010,
        // which is off by 0.50005 and fails.
        const double product = pass["cycles_per_mhz"].get<double>() * crystal * pass["ratio"].get<double>();
        EXPECT_LE(std::abs(product - static_cast<double>(target)), 0.5 + 1e-6);
        // The gate time comes from the rounded target, not from the product, at four crystal
        // periods a cycle: 100000 * 4 / 4e6 = 0.1 s.
        EXPECT_DOUBLE_EQ(pass["gate_seconds"].get<double>(), static_cast<double>(target) * 4 / (crystal * 1e6));
        // A pass without a solution has null counters, so there is nothing to count back and the
        // rest of the loop body is skipped.
        if (!c.Found[i]) {
            EXPECT_TRUE(pass["counters"].is_null());
            continue;
        }
        const json& n = pass["counters"];
        const std::optional<LedCoefficients> led = Coefficients(c.Kinds[i], row);
        // Puts the reported counters back into the loop formula. The count has to hit the target
        // exactly, since Z makes up the last few cycles: 60*[7*(36 + 3*41) + 6 + 3*182] + 12 +
        // 3*29 + 1 = 100000.
        const std::int64_t count = led ? ThreeLoopCount(*led, n["T1"], n["T2"], n["T3"], n["Z"])
                                       : FourLoopCount(n["T1"], n["T2"], n["T3"], n["T4"], n["Z"]);
        EXPECT_EQ(count, target);
        // T4 belongs to the four-loop formula. In a led or uhf pass the key must be absent, not
        // merely zero.
        EXPECT_EQ(n.contains("T4"), !led);
    }
}

// The counters of each found pass are the ones in its files.
TEST_F(CliJson, CountersAreTheOnesInTheFiles)
{
    // Between them the two runs cover the three kinds of pass: led and uhf in the first, lcd in
    // the second. Both must find counters, because the loop reads them without looking at "found".
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--project", "1", "--xtal", "4"}, {"--project", "11", "--predivider", "2", "--xtal", "7"}}) {
        RemoveFiles();
        std::vector<std::string> withJson = args;
        withJson.push_back("--json");
        const json report = Parse(Run(withJson));
        for (const json& pass : report["passes"]) {
            const json& n = pass["counters"];
            const std::string kind = pass["kind"];
            const std::string constants = kind == "led" ? "t1234led.inc"
                : kind == "uhf"                         ? "t123uled.inc"
                                                        : "t1234lcd.inc";
            // In the order of the "equ" lines, which EquValues keeps. The lcd file has a fourth
            // value, so a missing or extra line shows as a difference in length.
            std::vector<int> expected{n["T1"], n["T2"], n["T3"]};
            if (kind == "lcd")
                expected.push_back(n["T4"]);
            EXPECT_EQ(EquValues(FileText(constants)), expected) << kind;
            // Z is written as that many nop lines in a file of its own. The uhf pass is left out
            // because it writes no such file; its one file is t123uled.inc.
            if (kind != "uhf") {
                EXPECT_EQ(NopLines(FileText(kind == "led" ? "z4led.inc" : "z4lcd.inc")), n["Z"].get<std::size_t>());
            }
        }
        // A set, to match what Files() gives. The order of the list is checked by CliJsonRun
        // instead.
        std::set<std::string> listed;
        for (const json& name : report["files"])
            listed.insert(name);
        EXPECT_EQ(listed, Files());
    }
}

// In the order written, because the report's list is compared in order.
const std::vector<std::string> kLedFiles{"iftable.inc", "t1234led.inc", "z4led.inc"};

// Exit status 0 goes with "found", 1 with "not-found" and "refused", 2 with "failure". UhfNotFound
// is a mixed run: 64000 * 12 = 768000 is above the largest uhf count, 756065, yet the led pass
// succeeds and its files stay listed. RatioRefused still lists iftable.inc. In the last case a
// directory stands where z4led.inc should go, so the run fails after the pass was found and its
// constants were written, and the report keeps both.
INSTANTIATE_TEST_SUITE_P(Table, CliJsonRun,
    ::testing::Values(JsonCase{"LedFound", {"--xtal", "4", "--if", "10.7"}, 0, "found", {"led"}, {true}, kLedFiles},
        JsonCase{
            "CorrectedTarget", {"--xtal", "4.00002", "--expected", "1000100"}, 0, "found", {"led"}, {true}, kLedFiles},
        JsonCase{"VhfUhfBothPasses", {"--project", "VHF_UHF/64", "--xtal", "4"}, 0, "found", {"led", "uhf"},
            {true, true}, {"iftable.inc", "t1234led.inc", "z4led.inc", "t123uled.inc"}},
        JsonCase{"UhfNotFound", {"--project", "1", "--xtal", "12"}, 1, "not-found", {"led", "uhf"}, {true, false},
            kLedFiles},
        JsonCase{"LcdFound", {"--project", "10", "--xtal", "4"}, 0, "found", {"lcd"}, {true},
            {"iftable.inc", "t1234lcd.inc", "z4lcd.inc"}},
        JsonCase{"NotFound", {"--xtal", "20"}, 1, "not-found", {"led"}, {false}, {"iftable.inc"}},
        JsonCase{"Refused", {"--xtal", ""}, 1, "refused", {}, {}, {}},
        JsonCase{"RatioRefused", {"--xtal", "4", "--expected", "2500000"}, 1, "refused", {}, {}, {"iftable.inc"}},
        JsonCase{"Failure", {"--predivider", "1.5"}, 2, "failure", {}, {}, {}},
        JsonCase{"FailureAfterTheConstantsFile", {"--xtal", "4"}, 2, "failure", {"led"}, {true},
            {"iftable.inc", "t1234led.inc"},
            [](const fs::path& folder) { fs::create_directory(folder / "z4led.inc"); }}),
    [](const ::testing::TestParamInfo<JsonCase>& testCase) { return std::string(testCase.param.Name); });

TEST_F(CliJson, InputsHoldTheTextsAndTheNumbersReadFromThem)
{
    // Each text is unusual in its own way: a unit after the number, a comma, nothing at all, a
    // project name in lower case and a leading space. The report must echo the texts unchanged
    // beside the values.
    const json report = Parse(Run(
        {"--xtal", "4 MHz", "--if", "10,7", "--observed", "", "--project", "lcd:n", "--predivider", " 3", "--json"}));
    const json& inputs = report["inputs"];
    EXPECT_EQ(inputs["xtal"], "4 MHz");
    EXPECT_EQ(inputs["xtal_mhz"], 4.0);
    EXPECT_EQ(inputs["if"], "10,7");
    // The comma is passed over, not taken as a decimal point, so "10,7" reads as 107.
    EXPECT_EQ(inputs["if_mhz"], 107.0);
    EXPECT_EQ(inputs["observed"], "");
    EXPECT_EQ(inputs["observed_reading"], 0.0);
    EXPECT_EQ(inputs["predivider"], " 3");
    EXPECT_EQ(inputs["predivider_ratio"], 3);
    EXPECT_EQ(report["project"], json::parse(R"({"row": 11, "name": "LCD:N", "formula": null})"));
    // The predivider scales the rate of this project: 25000 * 3 = 75000.
    EXPECT_EQ(report["passes"][0]["cycles_per_mhz"], 75000);

    // A text that gives no number is reported as null, which keeps it apart from the empty text
    // above, whose reading is 0.
    const json unread = Parse(Run({"--xtal", std::string(256, '4'), "--predivider", "x", "--json"}));
    EXPECT_TRUE(unread["inputs"]["xtal_mhz"].is_null());
    EXPECT_TRUE(unread["inputs"]["predivider_ratio"].is_null());
}

// Found or not, each pass tells which counts its search meets and which crystals give them.
TEST_F(CliJson, PassesTellWhatTheirSearchMeets)
{
    // The smallest count has every loop counter at 1 and Z at 0: 60*[7*(36 + 3) + 6 + 3] + 12 + 3
    // = 16935. "gap" is the first count not met, and the crystals stop before it: with predivider
    // 100 that is near 17716418 / 2500000 = 7.0866 MHz. They are also held to 0.5 to 20 MHz. The
    // last case has null crystals because even 0.5 MHz needs 12500 cycles, beyond the gap at 2574.
    const struct {
        std::vector<std::string> Arguments;
        const char* Reach; // reachable_cycles and crystal_mhz of each pass
    } cases[] = {
        {{"--xtal", "20"}, R"([{"reachable_cycles": {"min": 16935, "max": 378425, "gap": null},
            "crystal_mhz": {"min": 0.677381, "max": 15.13702}}])"},
        {{"--project", "1", "--xtal", "12"}, R"([{"reachable_cycles": {"min": 16935, "max": 378425, "gap": null},
            "crystal_mhz": {"min": 0.677381, "max": 15.13702}},
            {"reachable_cycles": {"min": 33855, "max": 756065, "gap": null},
            "crystal_mhz": {"min": 0.528977, "max": 11.813523}}])"},
        {{"--project", "All LCD", "--xtal", "8"}, R"([{"reachable_cycles": {"min": 31, "max": 141302644,
            "gap": 17716418}, "crystal_mhz": {"min": 0.5, "max": 20}}])"},
        {{"--project", "LCD:N", "--predivider", "100", "--xtal", "10"}, R"([{"reachable_cycles": {"min": 31,
            "max": 141302644, "gap": 17716418}, "crystal_mhz": {"min": 0.5, "max": 7.086567}}])"},
        {{"--formula", "led:1,600,0,0,0", "--cycles-per-mhz", "1000", "--xtal", "3.4"},
            R"([{"reachable_cycles": {"min": 1806, "max": 453338, "gap": 3339},
            "crystal_mhz": {"min": 1.8055, "max": 3.3385}}])"},
        {{"--formula", "led:300,1,0,0,0", "--cycles-per-mhz", "25000", "--xtal", "4"},
            R"([{"reachable_cycles": {"min": 1803, "max": 456173, "gap": 2574}, "crystal_mhz": null}])"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.Arguments;
        args.push_back("--json");
        const ProcessResult result = Run(args);
        const json report = Parse(result);
        json reach = json::array();
        for (const json& pass : report["passes"])
            reach.push_back({{"reachable_cycles", pass["reachable_cycles"]}, {"crystal_mhz", pass["crystal_mhz"]}});
        EXPECT_EQ(reach, json::parse(c.Reach)) << c.Arguments.back();
        // The new keys follow gate_seconds.
        const std::size_t gate = result.Stdout.find("\"gate_seconds\"");
        const std::size_t cycles = result.Stdout.find("\"reachable_cycles\"");
        // Looked up in the raw output because json keeps object keys sorted, so the parsed report
        // no longer shows the order in which they were written. find stops at the first match, so
        // this looks at the first pass.
        EXPECT_LT(gate, cycles);
        EXPECT_LT(cycles, result.Stdout.find("\"crystal_mhz\""));
    }
}

// A byte that is not UTF-8 (a Latin-1 "µ" typed into a field) must not make the report unwritable.
TEST_F(CliJson, TextsThatAreNotUtf8StillGiveAReport)
{
    // The expected reading makes the run refuse the ratio with a message that quotes the crystal
    // text. The bad byte thus reaches the report twice, as an input and inside a message.
    const ProcessResult result = Run({"--xtal", "4\xb5", "--expected", "2500000", "--json"});
    EXPECT_EQ(result.ExitStatus, 1);
    const json report = Parse(result);
    // The byte 0xB5 comes out as U+FFFD, three bytes in UTF-8. The 4 before it is still read as
    // the crystal.
    EXPECT_EQ(report["inputs"]["xtal"], "4\xef\xbf\xbd");
    EXPECT_EQ(report["inputs"]["xtal_mhz"], 4.0);
    EXPECT_THAT(
        report["messages"][0].get<std::string>(), ::testing::StartsWith("Do you really have 4\xef\xbf\xbd MHz"));
}

struct ExplainCase {
    const char* Name;
    std::vector<std::string> Arguments;
    std::string Explanation; // what follows the result line
};

class CliExplain : public CliProcess, public ::testing::WithParamInterface<ExplainCase> { };

// --explain may only add text at the end: the plain output must be an unchanged prefix and the
// exit status the same. Both runs use the same folder, so the second finds the files of the first.
TEST_P(CliExplain, FollowsTheUsualOutput)
{
    const ExplainCase& c = GetParam();
    const ProcessResult plain = Run(c.Arguments);
    std::vector<std::string> args = c.Arguments;
    args.push_back("--explain");
    const ProcessResult explained = Run(args);
    EXPECT_EQ(explained.Stdout, plain.Stdout + c.Explanation);
    EXPECT_EQ(explained.ExitStatus, plain.ExitStatus);
}

// The text is compared byte for byte, spacing and number format included. When a solution exists
// the formula line carries the counters; otherwise T1, T2, T3 and Z stay as names and a last line
// tells where the target lies. NoCrystalMeets has a solution at 4 MHz and still reports no
// crystal, because the range ends at the first count not met, 2574, and 100000 lies beyond it.
INSTANTIATE_TEST_SUITE_P(Table, CliExplain,
    ::testing::Values(
        ExplainCase{"VhfAndUhfPass", {"--project", "1", "--xtal", "4"},
            "LED pass:\n"
            "  target:  25000 cycles/MHz * 4 MHz * 1 (ratio) = 100000 cycles\n"
            "  formula: 60*[7*(36 + 3*41) + 6 + 3*182] + 12 + 3*29 + 1 = 100000\n"
            "  gate:    100000 cycles * 4 / 4 MHz = 0.1 s (0 ppm)\n"
            "  reachable: 16935 to 378425 cycles, every count between; crystals 0.677381 to 15.13702 MHz at this "
            "ratio\n"
            "UHF pass:\n"
            "  target:  64000 cycles/MHz * 4 MHz * 1 (ratio) = 256000 cycles\n"
            "  formula: 120*[7*(36 + 3*71) + 6 + 3*128] + 12 + 3*9 + 1 = 256000\n"
            "  gate:    256000 cycles * 4 / 4 MHz = 0.256 s (0 ppm)\n"
            "  reachable: 33855 to 756065 cycles, every count between; crystals 0.528977 to 11.813523 MHz "
            "at this ratio\n"},
        ExplainCase{"RatioAsUsed", {"--xtal", "4", "--expected", "1000100"},
            "LED pass:\n"
            "  target:  25000 cycles/MHz * 4 MHz * 1.0001 (ratio) = 100010 cycles\n"
            "  formula: 60*[7*(36 + 3*41) + 6 + 3*182] + 12 + 3*32 + 2 = 100010\n"
            "  gate:    100010 cycles * 4 / 4 MHz = 0.10001 s (0 ppm)\n"
            "  reachable: 16935 to 378425 cycles, every count between; crystals 0.677313 to 15.135506 MHz at this "
            "ratio\n"},
        ExplainCase{"Lcd", {"--project", "All LCD", "--xtal", "8"},
            "LCD pass:\n"
            "  target:  25000 cycles/MHz * 8 MHz * 1 (ratio) = 200000 cycles\n"
            "  formula: 239*[8*(4 + 9*11) + 4] + 5 + 9*233 + 6 = 200000\n"
            "  gate:    200000 cycles * 4 / 8 MHz = 0.1 s (0 ppm)\n"
            "  reachable: 31 to 141302644 cycles, first count not met 17716418; crystals 0.5 to 20 MHz at this "
            "ratio\n"},
        ExplainCase{"NoSolution", {"--xtal", "20"},
            "LED pass:\n"
            "  target:  25000 cycles/MHz * 20 MHz * 1 (ratio) = 500000 cycles\n"
            "  formula: 60*[7*(36 + 3*T1) + 6 + 3*T2] + 12 + 3*T3 + Z = 500000 has no solution\n"
            "  gate:    500000 cycles * 4 / 20 MHz = 0.1 s (0 ppm)\n"
            "  reachable: 16935 to 378425 cycles, every count between; crystals 0.677381 to 15.13702 MHz at this "
            "ratio\n"
            "             the target is above the largest count met\n"},
        ExplainCase{"BelowTheSmallestCount", {"--xtal", "0.5"},
            "LED pass:\n"
            "  target:  25000 cycles/MHz * 0.5 MHz * 1 (ratio) = 12500 cycles\n"
            "  formula: 60*[7*(36 + 3*T1) + 6 + 3*T2] + 12 + 3*T3 + Z = 12500 has no solution\n"
            "  gate:    12500 cycles * 4 / 0.5 MHz = 0.1 s (0 ppm)\n"
            "  reachable: 16935 to 378425 cycles, every count between; crystals 0.677381 to 15.13702 MHz at this "
            "ratio\n"
            "             the target is below the smallest count met\n"},
        // Runs of counts with counts between them: the crystals are those up to the first count not met
        // (1805.5 and 3338.5 cycles round to the even 1806 and 3338).
        ExplainCase{"InAGapOfAnOwnFormula",
            {"--formula", "led:1,600,0,0,0", "--cycles-per-mhz", "1000", "--xtal", "3.4"},
            "LED pass:\n"
            "  target:  1000 cycles/MHz * 3.4 MHz * 1 (ratio) = 3400 cycles\n"
            "  formula: 1*[600*(0 + 3*T1) + 0 + 3*T2] + 0 + 3*T3 + Z = 3400 has no solution\n"
            "  gate:    3400 cycles * 4 / 3.4 MHz = 0.004 s (0 ppm)\n"
            "  reachable: 1806 to 453338 cycles, first count not met 3339; crystals 1.8055 to 3.3385 MHz at this "
            "ratio\n"
            "             the target is between them but not met\n"},
        ExplainCase{"NoCrystalMeets", {"--formula", "led:300,1,0,0,0", "--cycles-per-mhz", "25000", "--xtal", "4"},
            "LED pass:\n"
            "  target:  25000 cycles/MHz * 4 MHz * 1 (ratio) = 100000 cycles\n"
            "  formula: 300*[1*(0 + 3*11) + 0 + 3*100] + 0 + 3*33 + 1 = 100000\n"
            "  gate:    100000 cycles * 4 / 4 MHz = 0.1 s (0 ppm)\n"
            "  reachable: 1803 to 456173 cycles, first count not met 2574; no crystal from 0.5 to 20 MHz at this "
            "ratio\n"},
        ExplainCase{"RefusalHasNoPass", {"--xtal", "30"}, ""}),
    [](const ::testing::TestParamInfo<ExplainCase>& testCase) { return std::string(testCase.param.Name); });

// Own formulas: the counters are the firmware's first hit, found by walking
// every candidate in the firmware's order.
struct FormulaCase {
    // The texts go to the command line as they stand. Target is the rate times the crystal in
    // whole cycles, written out by hand so that it does not depend on the program: 3000 * 11 =
    // 33000.
    const char* Name;
    std::string Formula;
    std::string CyclesPerMHz;
    std::string Crystal;
    TargetCount Target;
};

class CliFormula : public CliJson, public ::testing::WithParamInterface<FormulaCase> { };

TEST_P(CliFormula, FindsWhatTheLiteralEnumerationFinds)
{
    const FormulaCase& c = GetParam();
    const ProcessResult result
        = Run({"--formula", c.Formula, "--cycles-per-mhz", c.CyclesPerMHz, "--xtal", c.Crystal, "--json"});
    const json report = Parse(result);
    ASSERT_EQ(report["passes"].size(), 1U);
    const json& pass = report["passes"][0];
    // Fatal, because the enumeration below searches for c.Target; with another target in the
    // report the two results would answer different questions.
    ASSERT_EQ(pass["target_cycles"], c.Target);

    const json& formula = report["project"]["formula"];
    TimingResult expected;
    if (formula["kind"] == "led") {
        // The coefficients are those the program reports, in the order of the led argument: two
        // factors, then the inner, middle and outer offsets. That the argument is read correctly
        // is checked by FormulaIsTheProjectInTheReport.
        const LedCoefficients led{formula["outer_factor"], formula["middle_factor"], formula["inner_offset"],
            formula["middle_offset"], formula["outer_offset"]};
        expected = LiteralThreeLoop(c.Target, led);
    } else {
        // The four-loop enumeration is given the target alone, so lcd cases in this table must not
        // bring coefficients of their own.
        expected = LiteralFourLoop(c.Target);
    }
    EXPECT_EQ(pass["found"], expected.Found);
    EXPECT_EQ(result.ExitStatus, expected.Found ? 0 : 1);
    // Not finding a solution is a valid result. For GapsBetweenCounts the bracket steps in threes,
    // so the counts near 10900 start from 9000 or 12000, and the 1900 left over is more than T3
    // and Z can fill.
    if (!expected.Found)
        return;
    const json& n = pass["counters"];
    // Each counter is compared, not just the count they give, because many sets meet one target.
    // For 100000 with row 0's coefficients, T2 = 182 with T3 = 29 and T2 = 181 with T3 = 89 both
    // fit at T1 = 41 and Z = 1; the first in the search order is wanted.
    EXPECT_EQ(n["T1"], expected.T1);
    EXPECT_EQ(n["T2"], expected.T2);
    EXPECT_EQ(n["T3"], expected.T3);
    EXPECT_EQ(n["Z"], expected.Z);
    if (formula["kind"] == "lcd") {
        EXPECT_EQ(n["T4"], expected.T4);
    }
}

// The factors range from 1 up to 5000, and the kind is accepted in either case.
// EightDigitAtItsLimit lies on a half on paper, 250000 * 7.22375 = 1805937.5, and the expected
// target is the lower count.
INSTANTIATE_TEST_SUITE_P(Table, CliFormula,
    ::testing::Values(FormulaCase{"Row0Coefficients", "led:60,7,36,6,12", "25000", "4", 100000},
        FormulaCase{"SmallestFactors", "led:1,1,0,0,0", "500", "4", 2000},
        FormulaCase{"OffsetsOnly", "led:3,2,100,50,7", "3000", "11", 33000},
        FormulaCase{"GapsBetweenCounts", "led:1000,1,0,0,0", "10900", "1", 10900},
        FormulaCase{"EightDigitAtItsLimit", "led:255,8,36,2,19", "250000", "7.22375", 1805937},
        FormulaCase{"LargeCoefficients", "led:5000,100,1000,0,0", "20000000", "20", 400000000},
        FormulaCase{"FourLoop", "lcd", "25000", "8", 200000},
        FormulaCase{"FourLoopOwnRate", "LCD", "31250", "3.2", 100000}),
    [](const ::testing::TestParamInfo<FormulaCase>& testCase) { return std::string(testCase.param.Name); });

// With a row's own numbers, a formula run is that row's run: same output, same bytes in every file.
TEST_F(CliJson, FormulaRunIsTheStandInRowsRun)
{
    // Row 0 is paired with the led formula and row 10 with the lcd one, each given that row's own
    // coefficients and rate.
    const struct {
        std::vector<std::string> Project;
        std::vector<std::string> Formula;
    } cases[] = {
        {{"--project", "0"}, {"--formula", "led:60,7,36,6,12", "--cycles-per-mhz", "25000"}},
        {{"--project", "10"}, {"--formula", "lcd", "--cycles-per-mhz", "25000"}},
    };
    for (const auto& c : cases) {
        // At 20 MHz the led target of 500000 is out of reach while the lcd one is met, and 0.3 MHz
        // is below the lowest crystal reported. The comparison therefore covers more than
        // successful runs.
        for (const char* crystal : {"4", "20", "0.3"}) {
            RemoveFiles();
            std::vector<std::string> args = c.Project;
            args.insert(args.end(), {"--xtal", crystal, "--if", "21.4"});
            const ProcessResult byProject = Run(args);
            std::map<std::string, std::string> projectFiles;
            for (const std::string& name : Files())
                projectFiles[name] = FileText(name);

            // Without this a file the formula run failed to write would still be there from the
            // project run, and the maps would agree.
            RemoveFiles();
            args = c.Formula;
            args.insert(args.end(), {"--xtal", crystal, "--if", "21.4"});
            const ProcessResult byFormula = Run(args);
            std::map<std::string, std::string> formulaFiles;
            for (const std::string& name : Files())
                formulaFiles[name] = FileText(name);
            EXPECT_EQ(byFormula.Stdout, byProject.Stdout) << c.Formula[1] << " " << crystal;
            EXPECT_EQ(byFormula.ExitStatus, byProject.ExitStatus) << c.Formula[1] << " " << crystal;
            EXPECT_EQ(formulaFiles, projectFiles) << c.Formula[1] << " " << crystal;
        }
    }
}

TEST_F(CliJson, FormulaIsTheProjectInTheReport)
{
    // Each coefficient and the rate differ from those of row 0 (60, 7, 36, 6, 12 and 25000), so a
    // value taken from the row instead of the argument shows up. The target confirms the rate:
    // 26000 * 4 = 104000.
    const json report
        = Parse(Run({"--formula", "led:61,8,37,5,13", "--cycles-per-mhz", "26000", "--xtal", "4", "--json"}));
    EXPECT_EQ(report["project"], json::parse(R"({"row": 0, "name": null, "formula": {"kind": "led",
        "cycles_per_mhz": 26000, "outer_factor": 61, "middle_factor": 8, "inner_offset": 37, "middle_offset": 5,
        "outer_offset": 13, "cycles_a_turn": {"T1": 3, "T2": 3, "T3": 3},
        "text": "61*[8*(37 + 3*T1) + 5 + 3*T2] + 13 + 3*T3 + Z", "argument": "led:61,8,37,5,13"}})"));
    EXPECT_EQ(report["passes"][0]["target_cycles"], 104000);

    // Before the slash stand the inner, middle and outer offsets, after it the cycles a turn of T1
    // and T4. The two turn values differ, so swapping them would be noticed.
    const json lcd = Parse(Run({"--formula", "lcd:5,4,7/9,10", "--cycles-per-mhz", "25000", "--xtal", "4", "--json"}));
    EXPECT_EQ(lcd["project"], json::parse(R"({"row": 10, "name": null, "formula": {"kind": "lcd",
        "cycles_per_mhz": 25000, "inner_offset": 5, "middle_offset": 4, "outer_offset": 7,
        "cycles_a_turn": {"T1": 9, "T4": 10}, "text": "T3*[T2*(5 + 9*T1) + 4] + 7 + 10*T4 + Z",
        "argument": "lcd:5,4,7/9,10"}})"));
    const json& n = lcd["passes"][0]["counters"];
    // Fatal, because the counters are null when nothing was found and reading them below would
    // throw.
    ASSERT_TRUE(lcd["passes"][0]["found"].get<bool>());
    const auto t3 = n["T3"].get<std::int64_t>();
    // Counted out by hand with the formula's own numbers, since FourLoopCount takes counters but
    // no coefficients. This shows that the search used them, not just that the report repeats
    // them.
    EXPECT_EQ(t3 * (n["T2"].get<std::int64_t>() * (5 + 9 * n["T1"].get<std::int64_t>()) + 4) + 7
            + 10 * n["T4"].get<std::int64_t>() + n["Z"].get<std::int64_t>(),
        100000);
}

} // namespace
} // namespace gatecalc::testing
