#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace gatecalc {

// The coefficients of the LED (three-loop) formula:
// count = OuterFactor * (MiddleFactor * (InnerOffset + 3*T1) + MiddleOffset + 3*T2)
//         + OuterOffset + 3*T3 + Z
struct LedCoefficients {
    std::int32_t OuterFactor;
    std::int32_t MiddleFactor;
    std::int32_t InnerOffset;
    std::int32_t MiddleOffset;
    std::int32_t OuterOffset;
};

// The second pass of the VHF/UHF counters, with MiddleOffset 6 and OuterOffset 12.
struct UhfCoefficients {
    std::int32_t UhfCyclesPerMHz;
    std::int32_t UhfOuterFactor;
    std::int32_t UhfMiddleFactor;
    std::int32_t UhfInnerOffset;
};

enum class FormulaKind { Led, Lcd };

struct ProjectRow {
    std::string_view Caption;
    FormulaKind Kind;
    // Zero for the rows whose cycle factor is the predivider times 25000.
    std::int32_t CyclesPerMHz;
    LedCoefficients Led; // all zero for LCD rows
    std::optional<UhfCoefficients> Uhf;
    std::string_view PredividerText;
};

inline constexpr int kRowCount = 12;

// The row at a selector index 0 to 11.
const ProjectRow& Row(int index);

// The caption's name part: its first twelve characters without trailing blanks.
std::string_view RowName(int index);

// CyclesPerMHz of a row for a calculation; rows 9 and 11 multiply the
// predivider by 25000 with a 32-bit overflow check ("Integer overflow").
std::int32_t CyclesPerMHzFor(int index, std::int32_t predivider);

// The three-loop coefficients of the UHF pass of rows 1 to 3.
LedCoefficients UhfPassCoefficients(const UhfCoefficients& uhf);

// The text the predivider field shows for a row; "1" also for index -1.
std::string_view PredividerTextFor(int index);

bool DividesIfBy100(int index);
bool IsVhfUhfRow(int index);
bool IsLcdRow(int index);

} // namespace gatecalc
