#pragma once

#include "calculate.h"
#include "gate_verify.h"
#include "own_formula.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace gatecalc::cli {

enum class CliCommand { Calculate, List, Help, Version };

// What --measure, --gate, --processor and --simulator ask for.
struct MeasureOptions {
    std::filesystem::path Firmware;
    std::vector<GateLabels> Gates; // one per pass
    std::string Processor; // empty: the firmware's own directive
    Simulator Simulation = Simulator::Gatecalc;
};

inline constexpr std::size_t kInputFieldCount = 7;

// What one invocation asks for: the command and, for a calculation, the
// window state it stands for (field texts and selected row) and how the run
// is placed and reported.
struct CliOptions {
    CliCommand Command = CliCommand::Calculate;
    int Row = 0;
    std::array<std::string, kInputFieldCount> Fields;
    std::optional<std::string> Directory; // -C: the folder the files go into
    bool Json = false;
    bool Explain = false;
    // --survey: every standard crystal run without files; the crystal field
    // holds the typed crystal, empty when --xtal was not given.
    bool Survey = false;
    std::optional<OwnFormula> Formula; // replaces the row's formula; Row is then its stand-in row
    std::optional<VerifyOptions> Verify; // --verify: the firmware's gates measured after the run
    std::optional<MeasureOptions> Measure; // --measure: the firmware's gate formulas, instead of a run

    const std::string& FieldText(InputField field) const { return Fields.at(static_cast<std::size_t>(field)); }
};

struct UsageError {
    std::string Message;
};

// Reads the arguments after the program name. Unset fields get the texts the
// window starts with; the predivider gets the text the window shows for the row.
std::variant<CliOptions, UsageError> ParseCliOptions(const std::vector<std::string_view>& args);

// The row an index "0" to "11" or a project name (any letter case) stands for; -1 for none.
int RowFromText(std::string_view text);

} // namespace gatecalc::cli
