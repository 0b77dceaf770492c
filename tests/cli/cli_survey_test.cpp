// gatecalc-cli --survey run as a user runs it: the table and the JSON, the
// exit statuses, and no file written.

#include "cli_fixture.h"
#include "survey.h"
#include "text_lines.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace gatecalc::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// The table is a heading plus one row for each standard crystal, in the order of
// kStandardCrystals.
TEST_F(CliProcess, SurveyListsEveryStandardCrystalAndWritesNothing)
{
    const ProcessResult result = Run({"--survey", "--project", "All LED"});
    EXPECT_EQ(result.ExitStatus, 0);
    EXPECT_EQ(result.Stderr, "");
    const std::vector<std::string> lines = Lines(result.Stdout);
    // An assertion, because the loop below indexes up to lines[kStandardCrystals.size()].
    ASSERT_EQ(lines.size(), kStandardCrystals.size() + 1);
    EXPECT_THAT(lines[0], StartsWith("MHz"));
    // The blank after the name makes the match whole: without it a row for 4.194304 would pass for
    // a crystal written 4.
    for (std::size_t i = 0; i < kStandardCrystals.size(); ++i)
        EXPECT_THAT(lines[i + 1], StartsWith(std::string(kStandardCrystals[i]) + " ")) << lines[i + 1];
    // At 25000 cycles per MHz the target is 104857.6. These counters give 60*[7*(36 + 3*51) + 6 +
    // 3*139] + 12 + 3*28 + 2 = 104858, which is 0.4 cycles or 3.81 millionths too many.
    EXPECT_THAT(result.Stdout, HasSubstr("4.194304  found      T1=51 T2=139 T3=28 Z=2    +3.81"));
    EXPECT_TRUE(Files().empty());
}

TEST_F(CliProcess, SurveyJsonMarksTheTypedCrystal)
{
    const ProcessResult result = Run({"--survey", "--json", "--project", "1", "--xtal", "4.00002"});
    EXPECT_EQ(result.ExitStatus, 0);
    const nlohmann::json survey = nlohmann::json::parse(result.Stdout);
    EXPECT_TRUE(survey.at("refusal").is_null());
    const nlohmann::json& crystals = survey.at("crystals");
    ASSERT_EQ(crystals.size(), kStandardCrystals.size() + 1);
    const nlohmann::json& typed = crystals.at(10);
    EXPECT_EQ(typed.at("mhz"), "4.00002");
    EXPECT_EQ(typed.at("typed"), true);
    ASSERT_EQ(typed.at("passes").size(), 2U);
    // 4.00002 MHz times 25000 is 100000.5, so the expected target also fixes that a half rounds
    // up.
    EXPECT_EQ(typed["passes"][0].at("target_cycles"), 100001);
    EXPECT_EQ(typed["passes"][1].at("kind"), "uhf");
    EXPECT_EQ(crystals.at(9).at("typed"), false);
    EXPECT_TRUE(Files().empty());
}

TEST_F(CliProcess, RefusedSurveyPrintsCalculatesMessageAndExitsOne)
{
    const ProcessResult text = Run({"--survey", "--xtal", "4.5", "--expected", "0"});
    EXPECT_EQ(text.ExitStatus, 1);
    EXPECT_EQ(text.Stdout, "Do you really have 4.5 MHz Xtal?\nSomething is wrong... Change your selection, please.\n");
    // A refusal keeps the shape of the JSON: the message takes the place of null and crystals
    // stays an array, only empty.
    const ProcessResult asJson = Run({"--survey", "--json", "--predivider", ""});
    EXPECT_EQ(asJson.ExitStatus, 1);
    EXPECT_EQ(asJson.Stdout, "{\n  \"refusal\": \"Predivision factor cant be empty!\",\n  \"crystals\": []\n}\n");
    EXPECT_TRUE(Files().empty());
}

} // namespace
} // namespace gatecalc::testing
