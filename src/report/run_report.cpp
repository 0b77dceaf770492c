#include "run_report.h"

namespace gatecalc::report {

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
