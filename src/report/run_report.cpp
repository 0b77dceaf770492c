#include "run_report.h"

namespace gatecalc::report {

double GateSeconds(TargetCount cycles, double crystalMHz)
{
    constexpr double kClocksPerCycle = 4;
    constexpr double kHzPerMHz = 1e6;
    return static_cast<double>(cycles) * kClocksPerCycle / (crystalMHz * kHzPerMHz);
}

} // namespace gatecalc::report
