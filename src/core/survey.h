#pragma once

#include "calculate.h"
#include "pass_findings.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gatecalc {

// The common series of HC-49 crystals from 0.5 to 20 MHz, as the crystal
// field takes them.
inline constexpr auto kStandardCrystals = std::to_array<std::string_view>(
    {"1", "1.8432", "2", "2.097152", "2.4576", "3", "3.2768", "3.579545", "3.6864", "4", "4.096", "4.194304",
        "4.433619", "4.9152", "5", "6", "6.144", "6.5536", "7.15909", "7.3728", "8", "9.8304", "10", "10.24", "11.0592",
        "12", "12.288", "13.56", "14.31818", "14.7456", "16", "16.384", "18.432", "19.6608", "20"});

// What a Calculate run at one crystal would search and find.
struct SurveyCrystal {
    std::string Text; // the crystal as the run reads it: a table text, or the typed text
    std::optional<double> MHz; // as read; none for a typed text too long to be read
    bool Typed = false;
    std::optional<std::string> Refusal; // the typed crystal only: the message a run at it ends with
    std::optional<std::string> Failure; // the failure's text (CalcFailure) that ends a run at it
    // The passes searched before any failure, each with its gate's error and
    // what its search can meet.
    std::vector<PassFindings> Passes;
};

struct Survey {
    // The message with which a run at any of the standard crystals is refused.
    std::optional<std::string> Refusal;
    // Sorted by frequency; empty when refused.
    std::vector<SurveyCrystal> Crystals;
};

// Every standard crystal, and the typed crystal (the crystal field's text,
// none when it is empty), run as the Calculate command would run them with
// the window's other fields, selected row and decimal symbol, or with an own
// formula. Nothing is shown or written, no folder is locked, the IF is not read.
// Each pass comes with its findings; passes that differ only in their crystal
// share one reach, worked out once.
// A refusal of the ratio quotes the typed crystal, or "1 to 20" without one.
Survey RunSurvey(const WindowServices& window, const OwnFormula* formula = nullptr);

} // namespace gatecalc
