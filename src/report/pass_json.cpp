#include "pass_json.h"

#include "crystal_range.h"

namespace gatecalc::report {

namespace {

const char* KindName(PassKind kind)
{
    switch (kind) {
    case PassKind::Led:
        return "led";
    case PassKind::Uhf:
        return "uhf";
    case PassKind::Lcd:
        return "lcd";
    }
    return "led";
}

} // namespace

json PassJson(const PassFindings& findings)
{
    const PassRecord& pass = findings.Pass;
    const GateError& error = findings.Error;
    const PassReach& reach = findings.Reach;
    json counters = nullptr;
    if (pass.Result.Found) {
        counters = {{"T1", pass.Result.T1}, {"T2", pass.Result.T2}, {"T3", pass.Result.T3}, {"Z", pass.Result.Z}};
        if (pass.Kind == PassKind::Lcd)
            counters["T4"] = pass.Result.T4;
    }
    // A pass without counters has no gate and so no error.
    const bool errorShown = pass.Result.Found && error.Ppm;
    const json cycles{{"min", reach.Cycles.Min}, {"max", reach.Cycles.Max},
        {"gap", reach.Cycles.Gap ? json(*reach.Cycles.Gap) : json(nullptr)}};
    json crystals = nullptr;
    if (reach.Crystals)
        crystals = {{"min", MHzValue(reach.Crystals->LowestHz)}, {"max", MHzValue(reach.Crystals->HighestHz)}};
    return {
        {"kind", KindName(pass.Kind)},
        {"cycles_per_mhz", pass.CyclesPerMHz},
        {"ratio", pass.Ratio},
        {"target_cycles", pass.Target},
        {"exact_cycles", error.ExactCycles},
        {"gate_error_ppm", errorShown ? json(*error.Ppm) : json(nullptr)},
        {"found", pass.Result.Found},
        {"counters", counters},
        {"gate_seconds", findings.GateSeconds},
        {"reachable_cycles", cycles},
        {"crystal_mhz", crystals},
    };
}

} // namespace gatecalc::report
