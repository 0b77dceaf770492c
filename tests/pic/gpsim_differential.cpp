#include "gpsim_differential.h"

#include "gpsim_cod.h"
#include "gpsim_compare.h"
#include "gpsim_processors.h"
#include "hex_text.h"
#include "instruction.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <vector>

namespace gatecalc::pic::gpsim {

namespace {

std::map<std::string, Figures, std::less<>>& Summary()
{
    static std::map<std::string, Figures, std::less<>> summary;
    return summary;
}

// Prints every processor's figures once all tests have run.
class SummaryPrinter : public ::testing::Environment {
public:
    void TearDown() override
    {
        if (Summary().empty())
            return;
        std::printf("\nThe simulator against gpsim:\n%-36s %9s %13s %13s %11s %10s\n", "", "programs", "instructions",
            "cycles", "bound stops", "mismatches");
        for (const auto& [name, figures] : Summary()) {
            if (!figures.note.empty()) {
                std::printf("%-36s %s\n", name.c_str(), figures.note.c_str());
                continue;
            }
            std::printf("%-36s %9llu %13llu %13llu %11llu %10d", name.c_str(),
                static_cast<unsigned long long>(figures.programs),
                static_cast<unsigned long long>(figures.instructions), static_cast<unsigned long long>(figures.cycles),
                static_cast<unsigned long long>(figures.boundStops), figures.mismatches);
            if (figures.firstSeed != 0)
                std::printf("   seeds %u..%llu", figures.firstSeed,
                    static_cast<unsigned long long>(figures.firstSeed + figures.programs - 1));
            std::printf("\n");
        }
        std::fflush(stdout);
    }
};

[[maybe_unused]] ::testing::Environment* const kSummaryPrinter
    = ::testing::AddGlobalTestEnvironment(new SummaryPrinter);

std::string Where(const char* what, std::uint64_t value)
{
    return std::string(what) + " " + std::to_string(value);
}

Core MakeCore(const ProcessorMap& map, const Image& image)
{
    Core core(map, Program{image.words, image.config});
    if (!image.eeprom.empty())
        core.SetEeprom(image.eeprom);
    return core;
}

} // namespace

std::vector<std::uint64_t> Boundaries(
    const ProcessorMap& map, const Image& image, std::uint16_t endAddress, std::uint64_t budget)
{
    Core core = MakeCore(map, image);
    std::vector<std::uint64_t> boundaries;
    while (core.Pc() != endAddress && core.Cycles() < budget && core.Step())
        boundaries.push_back(core.Cycles());
    return boundaries;
}

std::vector<std::uint64_t> PickBounds(const std::vector<std::uint64_t>& boundaries, std::uint32_t seed, int count)
{
    std::vector<std::uint64_t> picked;
    if (boundaries.size() < 2)
        return picked;
    std::mt19937 rng(seed ^ 0x9E3779B9U);
    for (int i = 0; i < count; ++i)
        picked.push_back(boundaries[rng() % (boundaries.size() - 1)]);
    std::sort(picked.begin(), picked.end());
    return picked;
}

Held HoldAgainst(const ProcessorMap& map, const Image& image, std::uint16_t endAddress, std::uint64_t budget,
    const Outcome& outcome, const std::vector<std::uint64_t>& boundaries)
{
    Held held;
    Core core = MakeCore(map, image);
    const auto compare = [&](const Snapshot& gpsim, const std::string& where) {
        if (!held.difference.empty())
            return;
        const std::string difference = FirstDifference(core, gpsim);
        if (!difference.empty())
            held.difference = where + ": " + difference;
    };
    const auto ended = [&](RunEnd end, const std::string& where) {
        if (end == RunEnd::Stopped)
            return where + ": the simulator stopped: " + core.Stop();
        if (end == RunEnd::Arrived)
            return where + ": the simulator arrived at the end " + HexText(endAddress, 4) + " at cycle "
                + std::to_string(core.Cycles());
        return where + ": the simulator had not reached the end " + HexText(endAddress, 4) + " by cycle "
            + std::to_string(core.Cycles()) + " (at " + HexText(core.Pc(), 4) + ")";
    };

    compare(outcome.atReset, "at power-on");
    for (const BoundStop& stop : outcome.atBounds) {
        const std::string where = Where("at cycle bound", stop.bound);
        const RunEnd end = core.RunTo(endAddress, stop.bound);
        if (end != RunEnd::Bound) {
            if (held.difference.empty())
                held.difference = ended(end, where);
            return held;
        }
        compare(stop.state, where);
        ++held.boundStops;
    }
    const RunEnd end = core.RunTo(endAddress, budget);
    if (end != RunEnd::Arrived) {
        if (held.difference.empty())
            held.difference = ended(end, "on the way to the end");
        return held;
    }
    compare(outcome.atEnd, "at the end " + HexText(endAddress, 4));
    held.cycles = core.Cycles();
    // Stepped one by one, the simulator must get there at the same cycle.
    held.instructions = boundaries.size();
    const std::uint64_t stepped = boundaries.empty() ? 0 : boundaries.back();
    if (held.difference.empty() && stepped != core.Cycles())
        held.difference = "stepped one by one, the simulator reached the end at cycle " + std::to_string(stepped)
            + ", run to it at cycle " + std::to_string(core.Cycles());
    return held;
}

std::string Pinpoint(const Tools& tools, const Job& job, const ProcessorMap& map, const Image& image,
    const std::filesystem::path& folder)
{
    const auto endAddress = static_cast<std::uint16_t>(job.endAddress);
    const std::uint64_t budget = job.cycleBudget;
    const std::vector<std::uint64_t> boundaries = Boundaries(map, image, endAddress, budget);
    const std::vector<Outcome> outcomes = RunJobs(
        tools, {job}, [&](std::size_t, std::uint64_t) { return boundaries; }, folder);
    const Outcome& outcome = outcomes.front();
    if (!outcome.failure.empty())
        return outcome.failure;

    Core core = MakeCore(map, image);
    std::string difference = FirstDifference(core, outcome.atReset);
    if (!difference.empty())
        return "at power-on: " + difference;
    for (const BoundStop& stop : outcome.atBounds) {
        const std::uint16_t pc = core.Pc();
        const std::string after = "after " + HexText(pc, 4) + " " + Disassemble(core.Word(pc)) + " (cycle "
            + std::to_string(stop.bound) + "): ";
        if (core.RunTo(endAddress, stop.bound) != RunEnd::Bound)
            return after + "the simulator did not stop at the bound: " + core.Stop();
        difference = FirstDifference(core, stop.state);
        if (!difference.empty())
            return after + difference;
    }
    if (core.RunTo(endAddress, budget) != RunEnd::Arrived)
        return "the simulator did not reach the end: " + core.Stop();
    difference = FirstDifference(core, outcome.atEnd);
    return difference.empty() ? std::string() : "at the end: " + difference;
}

void Figures::Add(const Held& held)
{
    instructions += held.instructions;
    cycles += held.cycles;
    boundStops += held.boundStops;
}

Figures& SummaryOf(std::string_view name)
{
    const auto found = Summary().find(name);
    if (found != Summary().end())
        return found->second;
    return Summary().emplace(std::string(name), Figures{}).first->second;
}

void RecordFigures(const Figures& figures)
{
    ::testing::Test::RecordProperty("programs", std::to_string(figures.programs));
    ::testing::Test::RecordProperty("instructions", std::to_string(figures.instructions));
    ::testing::Test::RecordProperty("cycles", std::to_string(figures.cycles));
    ::testing::Test::RecordProperty("bound_stops", std::to_string(figures.boundStops));
    ::testing::Test::RecordProperty("mismatches", std::to_string(figures.mismatches));
}

Outcome RunInGpsim(const Tools& tools, const ProcessorMap& map, const Image& image, std::uint16_t endAddress,
    std::uint64_t budget, const std::filesystem::path& folder)
{
    Outcome failed;
    failed.failure = AssembleImage(tools, map.name, {{}, image.config, {}}, folder, "template");
    if (!failed.failure.empty())
        return failed;
    const std::filesystem::path cod = folder / "program.cod";
    failed.failure = WriteCod(ReadBytes(folder / "template.cod"), image, cod);
    if (!failed.failure.empty())
        return failed;
    return RunJobs(
        tools, {{cod, endAddress, budget}}, [](std::size_t, std::uint64_t) { return std::vector<std::uint64_t>{}; },
        folder)
        .front();
}

std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::vector<std::string>& SimulatedProcessors(const Tools& tools, const std::filesystem::path& folder)
{
    static const std::vector<std::string> simulated = cli::SimulatedProcessors(tools.gpsim, folder);
    return simulated;
}

} // namespace gatecalc::pic::gpsim
