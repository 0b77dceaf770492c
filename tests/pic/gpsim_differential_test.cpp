// The simulator held against gpsim on random programs, for every processor
// the simulator knows and gpsim simulates: each program from power-on to
// its end and at cycle bounds on the way, cycle count, PC, W, STATUS and
// every data address compared. The seeds are fixed; a failure names the
// processor, the seed, the program's blocks and words and the first
// register that differs. The figures of every processor are printed at the
// end of the run.

#include "core.h"
#include "gpsim_compare.h"
#include "gpsim_differential.h"
#include "gpsim_random_program.h"
#include "gpsim_runner.h"
#include "processor_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gatecalc::pic::gpsim {
namespace {

constexpr std::uint32_t kFirstSeed = 1;
constexpr std::uint32_t kProgramsPerProcessor = 200;
constexpr int kFailuresShown = 3; // per processor; the rest are counted

std::vector<std::string> ProcessorNames()
{
    std::vector<std::string> names;
    for (const ProcessorMap& map : Processors())
        names.emplace_back(map.name);
    return names;
}

std::string Report(const ProcessorMap& map, const RandomProgram& program, const std::string& what)
{
    std::string blocks;
    for (const std::string& block : program.blocks)
        blocks += "  " + block + "\n";
    return std::string(map.name) + " seed " + std::to_string(program.seed) + ": " + what + "\nblocks:\n" + blocks
        + "program:\n" + ListProgram(program.image.words, program.endAddress);
}

class RandomPrograms : public GpsimTest<::testing::TestWithParam<std::string>> { };

TEST_P(RandomPrograms, MatchGpsimRegisterForRegister)
{
    const ProcessorMap* map = FindProcessor(GetParam());
    ASSERT_NE(map, nullptr);
    Figures& figures = SummaryOf(map->name);
    if (!Simulated(*map)) {
        figures.note = "not simulated by gpsim (its \"processor list\" lacks it)";
        GTEST_SKIP() << "gpsim does not simulate the " << map->name;
    }

    std::vector<RandomProgram> programs;
    std::vector<Job> jobs;
    for (std::uint32_t seed = kFirstSeed; seed < kFirstSeed + kProgramsPerProcessor; ++seed) {
        programs.push_back(GenerateProgram(*map, seed));
        const std::string name = "s" + std::to_string(seed);
        const std::string failure = AssembleImage(Toolchain(), map->name, programs.back().image, Folder(), name);
        ASSERT_EQ(failure, "") << Report(*map, programs.back(), "gpasm failed");
        jobs.push_back({Folder() / (name + ".cod"), programs.back().endAddress, kRandomProgramBudget});
    }
    const auto bounds = [&](std::size_t job, std::uint64_t) {
        const RandomProgram& program = programs[job];
        return PickBounds(*map, program.image, program.endAddress, kRandomProgramBudget, program.seed, 2);
    };
    const std::vector<Outcome> outcomes = RunJobs(Toolchain(), jobs, bounds, Folder());

    figures.firstSeed = kFirstSeed;
    for (std::size_t i = 0; i < programs.size(); ++i) {
        const RandomProgram& program = programs[i];
        if (!outcomes[i].failure.empty()) {
            ADD_FAILURE() << Report(*map, program, outcomes[i].failure);
            ++figures.mismatches;
            continue;
        }
        const Held held = HoldAgainst(*map, program.image, program.endAddress, kRandomProgramBudget, outcomes[i]);
        ++figures.programs;
        figures.Add(held);
        if (!held.difference.empty() && figures.mismatches++ < kFailuresShown) {
            const std::string first = Pinpoint(
                Toolchain(), jobs[i].cod, *map, program.image, program.endAddress, kRandomProgramBudget, Folder());
            ADD_FAILURE() << Report(*map, program, held.difference + "\nfirst " + first);
        }
    }
    RecordFigures(figures);
    EXPECT_EQ(figures.mismatches, 0) << map->name << ": programs that differ from gpsim";
}

INSTANTIATE_TEST_SUITE_P(Processors, RandomPrograms, ::testing::ValuesIn(ProcessorNames()),
    [](const ::testing::TestParamInfo<std::string>& processor) { return processor.param; });

} // namespace
} // namespace gatecalc::pic::gpsim
