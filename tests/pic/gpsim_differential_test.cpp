// The simulator held against gpsim on random programs, for every processor
// the simulator knows and gpsim simulates: each program from power-on to
// its end and at cycle bounds on the way, cycle count, PC, W, STATUS and
// every data address compared. The seeds are fixed; a failure names the
// processor, the seed, the program's blocks and words and the first
// register that differs. The figures of every processor are printed at the
// end of the run.

#include "core.h"
#include "gpsim_cod.h"
#include "gpsim_compare.h"
#include "gpsim_differential.h"
#include "gpsim_random_program.h"
#include "gpsim_runner.h"
#include "instruction.h"
#include "processor_map.h"

#include <gtest/gtest.h>

#include <map>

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

// The operations the simulator executed on its way to the program's end, counted into executed.
void CountOperations(const ProcessorMap& map, const RandomProgram& program, std::map<Op, int>& executed)
{
    Core core(map, {program.image.words, program.image.config});
    core.SetEeprom(program.image.eeprom);
    while (core.Pc() != program.endAddress && core.Cycles() < kRandomProgramBudget) {
        const Op op = Decode(core.Word(core.Pc())).op;
        if (!core.Step())
            break;
        ++executed[op];
    }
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

    // gpasm's .cod of the configuration word alone, each program's made from it.
    ASSERT_EQ(AssembleImage(Toolchain(), map->name, {{}, QuietConfig(*map), {}}, Folder(), "blank"), "");
    const std::string blank = ReadBytes(Folder() / "blank.cod");
    std::vector<RandomProgram> programs;
    std::vector<Job> jobs;
    for (std::uint32_t seed = kFirstSeed; seed < kFirstSeed + kProgramsPerProcessor; ++seed) {
        programs.push_back(GenerateProgram(*map, seed));
        const std::filesystem::path cod = Folder() / ("s" + std::to_string(seed) + ".cod");
        ASSERT_EQ(WriteCod(blank, programs.back().image, cod), "");
        jobs.push_back({cod, programs.back().endAddress, kRandomProgramBudget});
    }
    std::vector<std::vector<std::uint64_t>> boundaries;
    for (const RandomProgram& program : programs)
        boundaries.push_back(Boundaries(*map, program.image, program.endAddress, kRandomProgramBudget));
    const auto bounds
        = [&](std::size_t job, std::uint64_t) { return PickBounds(boundaries[job], programs[job].seed, 1); };
    const std::vector<Outcome> outcomes = RunJobs(Toolchain(), jobs, bounds, Folder());

    figures.firstSeed = kFirstSeed;
    for (std::size_t i = 0; i < programs.size(); ++i) {
        const RandomProgram& program = programs[i];
        if (!outcomes[i].failure.empty()) {
            ADD_FAILURE() << Report(*map, program, outcomes[i].failure);
            ++figures.mismatches;
            continue;
        }
        const Held held
            = HoldAgainst(*map, program.image, program.endAddress, kRandomProgramBudget, outcomes[i], boundaries[i]);
        ++figures.programs;
        figures.Add(held);
        if (!held.difference.empty() && figures.mismatches++ < kFailuresShown) {
            const std::string first = Pinpoint(Toolchain(), jobs[i], *map, program.image, Folder());
            ADD_FAILURE() << Report(*map, program, held.difference + "\nfirst " + first);
        }
    }
    RecordFigures(figures);
    EXPECT_EQ(figures.mismatches, 0) << map->name << ": programs that differ from gpsim";

    // Every instruction but the two the simulator refuses ran somewhere.
    std::map<Op, int> executed;
    for (const RandomProgram& program : programs)
        CountOperations(*map, program, executed);
    for (int op = 0; op < static_cast<int>(Op::Invalid); ++op) {
        const auto which = static_cast<Op>(op);
        if (which != Op::Sleep && which != Op::Retfie) {
            EXPECT_GT(executed[which], 0) << "no program executed op " << op;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Processors, RandomPrograms, ::testing::ValuesIn(ProcessorNames()),
    [](const ::testing::TestParamInfo<std::string>& processor) { return processor.param; });

} // namespace
} // namespace gatecalc::pic::gpsim
