#include "project.h"

#include "failure.h"

namespace gatecalc {

namespace {

constexpr std::int32_t kCyclesPerPredividerStep = 25000;
constexpr LedCoefficients kStandardLed{60, 7, 36, 6, 12};
constexpr LedCoefficients kEightDigitLed{255, 8, 36, 2, 19};
constexpr LedCoefficients kTwoDotLed{60, 7, 42, 6, 12};
constexpr LedCoefficients kNoLed{0, 0, 0, 0, 0};

constexpr std::array<ProjectRow, kRowCount> kRows{{
    {"All LED     : 25 000 * Fx =  60*[7*(36 + 3*T1) + 6 + 3*T2] + 12 + 3*T3 + Z", FormulaKind::Led, 25000,
        kStandardLed, std::nullopt, "1"},
    {"VHF_UHF/256 : 25 000 * Fx =   T*[7*(36 + 3*T1) + 6 + 3*T2) + 12 + 3*T3 + Z", FormulaKind::Led, 25000,
        kStandardLed, UhfCoefficients{64000, 120, 7, 36}, "256"},
    {"VHF_UHF/64  : 25 000 * Fx =   T*[7*(36 + 3*T1) + 6 + 3*T2) + 12 + 3*T3 + Z", FormulaKind::Led, 25000,
        kStandardLed, UhfCoefficients{16000, 120, 7, 36}, "64"},
    {"VHF_UHF/128 : 25 000 * Fx =   T*[7*(36 + 3*T1) + 6 + 3*T2) + 12 + 3*T3 + Z", FormulaKind::Led, 25000,
        kStandardLed, UhfCoefficients{32000, 120, 7, 36}, "128"},
    {"8 digit LED :250 000 * Fx = 255*[8*(36 + 3*T1) + 2 + 3*T2] + 19 + 3*T3 + Z", FormulaKind::Led, 250000,
        kEightDigitLed, std::nullopt, "1"},
    {"8LED/256    : 64 000 * Fx = 255*[8*(36 + 3*T1) + 2 + 3*T2] + 19 + 3*T3 + Z", FormulaKind::Led, 64000,
        kEightDigitLed, std::nullopt, "1"},
    {"2 dot LED   : 25 000 * Fx =  60*[7*(42 + 3*T1) + 6 + 3*T2] + 12 + 3*T3 + Z", FormulaKind::Led, 25000, kTwoDotLed,
        std::nullopt, "1"},
    {"ATV 128     : 32 000 * Fx =  60*[7*(36 + 3*T1) + 6 + 3*T2) + 12 + 3*T3 + Z", FormulaKind::Led, 32000,
        kStandardLed, std::nullopt, "1"},
    {"ATV 256     : 64 000 * Fx =  60*[7*(36 + 3*T1) + 6 + 3*T2) + 12 + 3*T3 + Z", FormulaKind::Led, 64000,
        kStandardLed, std::nullopt, "1"},
    {"LED:N       : N*250(0)*Fx =  60*[7*(36 + 3*T1) + 6 + 3*T2] + 12 + 3*T3 + Z", FormulaKind::Led, 0, kStandardLed,
        std::nullopt, "1"},
    {"All LCD     : 25 000 * Fx =  T3*[T2*(4 + 9*T1) + 4]+  5 + 9*T4 + Z", FormulaKind::Lcd, 25000, kNoLed,
        std::nullopt, "1"},
    {"LCD:N       : N*250(0)*Fx =  T3*[T2*(4 + 9*T1) + 4]+  5 + 9*T4 + Z", FormulaKind::Lcd, 0, kNoLed, std::nullopt,
        "1"},
}};

constexpr bool TakesCyclesFromPredivider(int index)
{
    return index == 9 || index == 11;
}

} // namespace

const ProjectRow& Row(int index)
{
    return kRows.at(static_cast<std::size_t>(index));
}

std::string_view RowName(int index)
{
    std::string_view name = Row(index).Caption.substr(0, 12);
    return name.substr(0, name.find_last_not_of(' ') + 1);
}

std::int32_t CyclesPerMHzFor(int index, std::int32_t predivider)
{
    if (!TakesCyclesFromPredivider(index))
        return Row(index).CyclesPerMHz;
    std::int32_t cycles = 0;
    if (__builtin_mul_overflow(predivider, kCyclesPerPredividerStep, &cycles))
        throw CalcFailure::IntegerOverflow();
    return cycles;
}

LedCoefficients UhfPassCoefficients(const UhfCoefficients& uhf)
{
    return {uhf.UhfOuterFactor, uhf.UhfMiddleFactor, uhf.UhfInnerOffset, 6, 12};
}

std::string_view PredividerTextFor(int index)
{
    if (index < 0 || index >= kRowCount)
        return "1";
    return Row(index).PredividerText;
}

bool DividesIfBy100(int index)
{
    return index == 7 || index == 8;
}

bool IsVhfUhfRow(int index)
{
    return index >= 0 && index < kRowCount && Row(index).Uhf.has_value();
}

bool IsLcdRow(int index)
{
    return index >= 0 && index < kRowCount && Row(index).Kind == FormulaKind::Lcd;
}

} // namespace gatecalc
