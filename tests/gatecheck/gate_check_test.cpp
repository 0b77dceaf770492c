// The parts of the --verify gate check that need no toolchain: reading the
// processor from a source, the gate labels, the verdict line, and running a
// program without a shell.

#include "gate_check.h"
#include "processor_directive.h"
#include "run_program.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace gatecalc::cli {
namespace {

// The name must come back as written: 16F84A keeps its capitals and p16f877a its leading p. Text
// after a semicolon does not count, and a list line without p= or a bare processor line gives
// nullopt, not an empty name.
TEST(ProcessorDirective, FirstDirectiveOfTheSource)
{
    struct Case {
        const char* name;
        const char* source;
        std::optional<std::string> processor;
    } cases[] = {
        {"ListWithRadix", "        list    p=16f628a, r=dec\n", "16f628a"},
        {"ListUpperCaseAndBlanks", "\tLIST R=DEC , P = 16F84A ; the chip\n", "16F84A"},
        {"ProcessorDirective", "  processor p16f877a\n", "p16f877a"},
        {"ProcessorInColumnOne", "PROCESSOR 16f628a\r\n", "16f628a"},
        {"LabelInFront", "start   list p=12f675\n", "12f675"},
        {"FirstOneWins", "  processor 16f84\n  list p=16f628a\n", "16f84"},
        {"AfterOtherLines", "; counter\n  title \"gate\"\n\n  list p=16f628a\n", "16f628a"},
        {"InAComment", "; list p=16f628a\n  nop ; processor 16f84\n", std::nullopt},
        {"ListWithoutProcessor", "  list r=dec, st=off\n", std::nullopt},
        {"ProcessorWithoutName", "  processor\n", std::nullopt},
        {"AWordThatStartsLikeIt", "  listing p=16f628a\n  processors 16f84\n", std::nullopt},
        {"None", "  org 0\n  nop\n", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProcessorDirective(c.source), c.processor) << c.name;
}

TEST(GateLabels, FromColonToWithPlainLabels)
{
    const std::optional<GateLabels> gate = ParseGateLabels("start_gate:end_gate");
    ASSERT_TRUE(gate);
    EXPECT_EQ(gate->from, "start_gate");
    EXPECT_EQ(gate->to, "end_gate");
    // A label may start with an underscore and hold digits later on; 1st in the list below fails
    // for its leading digit.
    EXPECT_TRUE(ParseGateLabels("_a1:B_2"));
    // Anything else could change what the gpsim command file does.
    for (const char* text :
        {"", ":", "start", "start:", ":end", "1st:end", "a:b:c", "a b:c", "a:b\nquit", "a;x:b", "a:$", "a-b:c"})
        EXPECT_FALSE(ParseGateLabels(text)) << text;
}

TEST(GateVerdict, NamesBothCountsAndTheDifference)
{
    const GateLabels gate{"gate_start", "gate_end"};
    // The difference is printed without a sign, the words giving its direction: 99998 against
    // 100000 is 2 cycles too short, and a difference of 1 takes the singular.
    EXPECT_EQ(GateVerdictLine(gate, 100000, 100000), "gate gate_start..gate_end: 100000 cycles, target 100000: exact");
    EXPECT_EQ(GateVerdictLine(gate, 100001, 100000),
        "gate gate_start..gate_end: 100001 cycles, target 100000: 1 cycle too long");
    EXPECT_EQ(GateVerdictLine(gate, 99998, 100000),
        "gate gate_start..gate_end: 99998 cycles, target 100000: 2 cycles too short");
    EXPECT_EQ(GateVerdictLine(gate, 0, 1805937),
        "gate gate_start..gate_end: 0 cycles, target 1805937: 1805937 cycles too short");
}

#ifndef _WIN32
TEST(RunProgram, ArgumentsReachTheProgramAsTheyAre)
{
    const std::filesystem::path sh = FindProgram("sh");
    ASSERT_FALSE(sh.empty());
    // After the script, sh takes the next argument as $0, so the second "sh" is not printed and
    // "$@" starts at "a b". printf repeats its format, putting a bar after each argument. A shell
    // in between would split the blank, run $(id) and expand the star. The err at the end shows
    // that stderr is captured too.
    const ProgramRun run
        = RunProgram(sh, {"-c", "printf '%s|' \"$@\"; echo err >&2; exit 3", "sh", "a b", "$(id)", "x;y", "*"}, "/");
    EXPECT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.output, "a b|$(id)|x;y|*|err\n");
}

TEST(RunProgram, RunsInTheFolderWithNoInput)
{
    // cat returns at once only when standard input has nothing to give; waiting on a terminal, it
    // would hang the test.
    const ProgramRun run = RunProgram(FindProgram("sh"), {"-c", "pwd; cat; echo done"}, "/");
    EXPECT_EQ(run.output, "/\ndone\n");
    EXPECT_EQ(run.exitCode, 0);
}

// A relative PATH entry still gives a program that runs in another folder.
TEST(RunProgram, FoundOnARelativePathEntryRunsElsewhere)
{
    const std::filesystem::path sh = FindProgram("sh");
    ASSERT_FALSE(sh.empty());
    const std::filesystem::path previous = std::filesystem::current_path();
    const char* previousPath = std::getenv("PATH");
    // Copied, because the setenv below may invalidate the pointer getenv returned.
    const std::string savedPath = previousPath != nullptr ? previousPath : "";
    // From sh's own folder, the PATH entry "." finds it. Directory and PATH belong to the whole
    // process, so both are restored before the checks.
    std::filesystem::current_path(sh.parent_path());
    ::setenv("PATH", ".", 1);
    const std::filesystem::path found = FindProgram(sh.filename().string());
    ::setenv("PATH", savedPath.c_str(), 1);
    std::filesystem::current_path(previous);
    EXPECT_TRUE(found.is_absolute()) << found;
    EXPECT_EQ(RunProgram(found, {"-c", "echo ran"}, "/").output, "ran\n");
}

TEST(RunProgram, MissingProgramOrFolder)
{
    EXPECT_TRUE(FindProgram("gatecalc-no-such-program").empty());
    EXPECT_FALSE(RunProgram("/nonexistent/program", {}, "/").started);
    // sh exists here, so only the folder can keep the run from starting.
    EXPECT_FALSE(RunProgram(FindProgram("sh"), {"-c", "true"}, "/nonexistent/folder").started);
}
#endif

} // namespace
} // namespace gatecalc::cli
