#include "run_report.h"

namespace gatecalc::report {

double GateSeconds(TargetCount cycles, double crystalMHz)
{
    constexpr double kClocksPerCycle = 4;
    constexpr double kHzPerMHz = 1e6;
    return static_cast<double>(cycles) * kClocksPerCycle / (crystalMHz * kHzPerMHz);
}

const char* PassTitle(PassKind kind)
{
    switch (kind) {
    case PassKind::Led:
        return "LED pass";
    case PassKind::Uhf:
        return "UHF pass";
    case PassKind::Lcd:
        return "LCD pass";
    }
    return "pass";
}

} // namespace gatecalc::report
