#include "simulated_gate.h"

#include "gate_check.h"

namespace gatecalc::cli {

std::string StopText(const pic::Core& core, const Listing& listing)
{
    const std::string source = listing.Source(core.Pc());
    return core.Stop() + (source.empty() ? "" : " (" + source + ")");
}

std::string GateLabelProblem(const Listing& listing, const GateLabels& gate)
{
    for (const std::string& label : {gate.from, gate.to}) {
        if (!IsPlainLabel(label))
            return GateName(gate) + ": '" + label + "' is not an assembler label";
        if (listing.symbols.count(label) == 0)
            return GateName(gate) + ": label " + label + " is not in the program";
        if (listing.labels.count(label) == 0 || listing.lineOfWord.count(listing.symbols.at(label)) == 0)
            return GateName(gate) + ": " + label + " is not the label of an instruction";
    }
    return {};
}

SimulatedGate CountGate(const pic::ProcessorMap& map, const pic::Program& program, const Listing& listing,
    const GateLabels& gate, std::uint64_t cycleBound)
{
    SimulatedGate result;
    pic::Core core(map, program);
    core.Reset();
    const auto from = static_cast<std::uint16_t>(listing.symbols.at(gate.from));
    const auto to = static_cast<std::uint16_t>(listing.symbols.at(gate.to));
    const auto failed = [&](pic::RunEnd end, const std::string& label) {
        if (end == pic::RunEnd::Bound)
            result.Failure = GateName(gate) + ": " + label + " not reached within " + std::to_string(cycleBound)
                + " cycles from reset";
        else
            result.Failure = GateName(gate) + ": " + StopText(core, listing);
        return result;
    };
    pic::RunEnd end = core.RunTo(from, cycleBound);
    if (end != pic::RunEnd::Arrived)
        return failed(end, gate.from);
    const std::uint64_t start = core.Cycles();
    // The next arrival at TO after FROM: at least one instruction on.
    if (core.Cycles() >= cycleBound)
        return failed(pic::RunEnd::Bound, gate.to);
    if (!core.Step())
        return failed(pic::RunEnd::Stopped, gate.to);
    end = core.RunTo(to, cycleBound);
    if (end != pic::RunEnd::Arrived)
        return failed(end, gate.to);
    result.Cycles = core.Cycles() - start;
    result.End = core.Cycles();
    return result;
}

} // namespace gatecalc::cli
