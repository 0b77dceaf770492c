#include "gate_verify.h"

#include "scratch_folder.h"

namespace gatecalc::cli {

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
    if (options.Gates.size() > passTargets.size()) {
        result.Failure = "the project has " + std::to_string(passTargets.size()) + " gate"
            + (passTargets.size() == 1 ? "" : "s") + ", but --gate was given " + std::to_string(options.Gates.size())
            + " times";
        return result;
    }
    const GateCheck check{{options.Firmware, {outputFolder}, options.Processor, {}}, options.Simulation, options.Gates,
        cycleBound, options.Hex.has_value()};
    const GateCheckResult measured = CheckGates(check);
    if (!measured.failure.empty()) {
        result.Failure = measured.failure;
        return result;
    }
    result.Hex = measured.hex;
    result.Measured.resize(passTargets.size());
    result.AllExact = true;
    for (std::size_t i = 0; i < options.Gates.size(); ++i) {
        result.Measured[i] = measured.cycles.at(i);
        result.Lines.push_back(GateVerdictLine(options.Gates[i], measured.cycles.at(i), passTargets[i]));
        result.AllExact = result.AllExact && measured.cycles.at(i) == passTargets[i];
    }
    return result;
}

} // namespace gatecalc::cli
