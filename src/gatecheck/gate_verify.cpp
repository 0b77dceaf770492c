#include "gate_verify.h"

#include "scratch_folder.h"

namespace gatecalc::cli {

namespace {

// Empty when every gate has a pass to be held against.
std::string GateCountProblem(std::size_t gates, std::size_t passes)
{
    if (gates <= passes)
        return {};
    return "the project has " + std::to_string(passes) + " gate" + (passes == 1 ? "" : "s") + ", but --gate was given "
        + std::to_string(gates) + " times";
}

// The measured cycles of each pass and a verdict line for each gate.
void HoldAgainstTargets(const std::vector<GateLabels>& gates, const std::vector<std::uint64_t>& cycles,
    const std::vector<std::uint64_t>& passTargets, VerifyResult& result)
{
    result.Measured.resize(passTargets.size());
    result.AllExact = true;
    for (std::size_t i = 0; i < gates.size(); ++i) {
        result.Measured[i] = cycles.at(i);
        result.Lines.push_back(GateVerdictLine(gates[i], cycles.at(i), passTargets.at(i)));
        result.AllExact = result.AllExact && cycles.at(i) == passTargets.at(i);
    }
}

} // namespace

std::string PrecheckVerify(const VerifyOptions& options)
{
    const GateTools tools = FindGateTools("--verify", options.Simulation);
    if (!tools.failure.empty())
        return {};
    const AssembleRequest request{options.Firmware, {}, options.Processor, {}};
    std::string unreadable;
    const std::optional<std::string> processor = FirmwareProcessor(request, unreadable);
    if (!processor)
        return {};
    if (options.Simulation == Simulator::Gatecalc)
        return UnsimulatedFirmwareProcessor(request, *processor, options.Simulation, tools, {});
    const ScratchFolder scratch("gatecalc-verify-");
    return scratch.Path().empty()
        ? std::string()
        : UnsimulatedFirmwareProcessor(request, *processor, options.Simulation, tools, scratch.Path());
}

VerifyResult VerifyGates(const VerifyOptions& options, const std::vector<std::uint64_t>& passTargets,
    const std::filesystem::path& outputFolder, std::uint64_t cycleBound)
{
    VerifyResult result;
    result.Failure = GateCountProblem(options.Gates.size(), passTargets.size());
    if (!result.Failure.empty())
        return result;
    const GateCheck check{{options.Firmware, {outputFolder}, options.Processor, {}}, options.Simulation, options.Gates,
        cycleBound, options.Hex.has_value()};
    const GateCheckResult measured = CheckGates(check);
    if (!measured.failure.empty()) {
        result.Failure = measured.failure;
        return result;
    }
    result.Hex = measured.hex;
    HoldAgainstTargets(options.Gates, measured.cycles, passTargets, result);
    return result;
}

ListingCheckResult CountListingGates(const VerifyOptions& options, int row, std::uint64_t cycleBound)
{
    return CheckListing({options.Firmware, options.Processor, options.Gates, row, cycleBound});
}

VerifyResult VerifyListing(
    const VerifyOptions& options, const ListingCheckResult& counted, const std::vector<PassRecord>& passes)
{
    VerifyResult result;
    result.Failure = counted.failure.empty() ? GateCountProblem(options.Gates.size(), passes.size()) : counted.failure;
    if (!result.Failure.empty())
        return result;
    std::vector<std::uint64_t> targets;
    std::vector<TimingResult> found;
    for (const PassRecord& pass : passes) {
        targets.push_back(pass.Target);
        found.push_back(pass.Result);
    }
    HoldAgainstTargets(options.Gates, counted.cycles, targets, result);
    result.Counters = CompareCounters(counted.counters, found);
    return result;
}

} // namespace gatecalc::cli
