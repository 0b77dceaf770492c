#include "cli_options.h"

#include "listing_check.h"
#include "processor_directive.h"
#include "project.h"
#include "text_case.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

namespace gatecalc::cli {

namespace {

struct TextOption {
    std::string_view Name;
    InputField Field;
    std::string_view Default;
};

// The predivider's default depends on the row and is filled in after parsing.
constexpr std::array<TextOption, kInputFieldCount> kTextOptions{{
    {"--xtal", InputField::Crystal, "10"},
    {"--if", InputField::If, "10"},
    {"--expected", InputField::Expected, "1000000"},
    {"--observed", InputField::Observed, "1000000"},
    {"--expected-uhf", InputField::ExpectedU, "1000000"},
    {"--observed-uhf", InputField::ObservedU, "1000000"},
    {"--predivider", InputField::Predivider, ""},
}};

// Everything read so far; the checks that join several options come at the end.
struct ParseState {
    CliOptions Options;
    std::optional<std::string> PredividerText;
    bool ProjectGiven = false;
    bool CrystalGiven = false;
    std::optional<CliCommand> StandAlone;
    std::optional<LoopFormula> Formula;
    std::optional<std::int32_t> CyclesPerMHz;
    std::optional<std::string> VerifyFirmware;
    std::optional<std::string> MeasureFirmware;
    std::optional<std::string> HexFile;
    std::vector<GateLabels> Gates; // every --gate, in order
    std::optional<std::string> Processor;
    std::optional<Simulator> Simulation;
};

// Applies an option's value; returns an error text, or nullopt when the value is good.
using ApplyOption = std::optional<std::string> (*)(ParseState& state, std::string_view value);

struct Option {
    std::string_view Long;
    char Short; // '\0' when the option has no one-letter form
    bool TakesValue;
    bool StandsAlone; // --help, --list, --version: nothing else may be given
    ApplyOption Apply;
};

std::string Quoted(std::string_view text)
{
    std::string quoted = "'";
    quoted.append(text).append("'");
    return quoted;
}

// One row per option; a new option is a new row here and a field in CliOptions.
constexpr auto kOptions = std::to_array<Option>({
    {"--project", '\0', true, false,
        [](ParseState& state, std::string_view value) -> std::optional<std::string> {
            state.Options.Row = RowFromText(value);
            state.ProjectGiven = true;
            if (state.Options.Row < 0)
                return "unknown project " + Quoted(value) + " (see --list)";
            return std::nullopt;
        }},
    {"--directory", 'C', true, false,
        [](ParseState& state, std::string_view value) -> std::optional<std::string> {
            state.Options.Directory = std::string(value);
            return std::nullopt;
        }},
    {"--json", '\0', false, false,
        [](ParseState& state, std::string_view) -> std::optional<std::string> {
            state.Options.Json = true;
            return std::nullopt;
        }},
    {"--explain", '\0', false, false,
        [](ParseState& state, std::string_view) -> std::optional<std::string> {
            state.Options.Explain = true;
            return std::nullopt;
        }},
    {"--survey", '\0', false, false,
        [](ParseState& state, std::string_view) -> std::optional<std::string> {
            state.Options.Survey = true;
            return std::nullopt;
        }},
    {"--formula", '\0', true, false,
        [](ParseState& state, std::string_view value) -> std::optional<std::string> {
            auto parsed = ParseLoopFormula(value);
            if (const auto* error = std::get_if<std::string>(&parsed))
                return "--formula " + Quoted(value) + ": " + *error;
            state.Formula = std::get<LoopFormula>(parsed);
            return std::nullopt;
        }},
    {"--cycles-per-mhz", '\0', true, false,
        [](ParseState& state, std::string_view value) -> std::optional<std::string> {
            auto parsed = ParseCyclesPerMHz(value);
            if (const auto* error = std::get_if<std::string>(&parsed))
                return "--cycles-per-mhz " + Quoted(value) + ": " + *error;
            state.CyclesPerMHz = std::get<std::int32_t>(parsed);
            return std::nullopt;
        }},
    {"--list", '\0', false, true,
        [](ParseState& state, std::string_view) -> std::optional<std::string> {
            state.StandAlone = CliCommand::List;
            return std::nullopt;
        }},
    {"--help", 'h', false, true,
        [](ParseState& state, std::string_view) -> std::optional<std::string> {
            state.StandAlone = CliCommand::Help;
            return std::nullopt;
        }},
    {"--version", 'V', false, true,
        [](ParseState& state, std::string_view) -> std::optional<std::string> {
            state.StandAlone = CliCommand::Version;
            return std::nullopt;
        }},
    {"--verify", '\0', true, false,
        [](ParseState& state, std::string_view value) -> std::optional<std::string> {
            if (value.empty())
                return "--verify needs the firmware's assembler source or listing";
            state.VerifyFirmware = std::string(value);
            return std::nullopt;
        }},
    {"--measure", '\0', true, false,
        [](ParseState& state, std::string_view value) -> std::optional<std::string> {
            if (value.empty())
                return "--measure needs the firmware's assembler source";
            state.MeasureFirmware = std::string(value);
            return std::nullopt;
        }},
    {"--hex", '\0', true, false,
        [](ParseState& state, std::string_view value) -> std::optional<std::string> {
            if (value.empty())
                return "--hex needs the name of the file to write";
            state.HexFile = std::string(value);
            return std::nullopt;
        }},
    {"--gate", '\0', true, false,
        [](ParseState& state, std::string_view value) -> std::optional<std::string> {
            const std::optional<GateLabels> gate = ParseGateLabels(value);
            if (!gate)
                return "--gate " + Quoted(value) + ": not FROM:TO with two assembler labels";
            state.Gates.push_back(*gate);
            return std::nullopt;
        }},
    {"--simulator", '\0', true, false,
        [](ParseState& state, std::string_view value) -> std::optional<std::string> {
            const std::optional<Simulator> simulator = ParseSimulator(value);
            if (!simulator)
                return "--simulator " + Quoted(value) + ": not gatecalc or gpsim";
            state.Simulation = *simulator;
            return std::nullopt;
        }},
    {"--processor", '\0', true, false,
        [](ParseState& state, std::string_view value) -> std::optional<std::string> {
            if (!IsProcessorName(value))
                return "--processor " + Quoted(value) + ": not a processor name (letters and digits)";
            state.Processor = std::string(value);
            return std::nullopt;
        }},
});

const Option* FindOption(std::string_view name)
{
    const auto found = std::find_if(kOptions.begin(), kOptions.end(), [name](const Option& option) {
        return name == option.Long || (option.Short != '\0' && name.size() == 2 && name[1] == option.Short);
    });
    return found == kOptions.end() ? nullptr : &*found;
}

// An argument that is an option itself, so it cannot be the value of the one before it.
bool LooksLikeOption(std::string_view arg)
{
    if (arg.starts_with("--"))
        return true;
    return arg.size() >= 2 && arg[0] == '-' && FindOption(arg.substr(0, 2)) != nullptr;
}

bool AllDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// --gate and --processor belong to --verify or --measure, and a project has
// one gate for each of its passes. --verify or --measure without --gate is no
// usage error: the run reports it as a failed check.
std::optional<std::string> FinishGates(ParseState& state)
{
    if (state.HexFile && !state.VerifyFirmware)
        return "--hex needs --verify";
    if (!state.VerifyFirmware && !state.MeasureFirmware) {
        if (!state.Gates.empty() || state.Processor)
            return "--gate and --processor need --verify or --measure";
        if (state.Simulation)
            return "--simulator needs --verify or --measure";
        return std::nullopt;
    }
    if (state.VerifyFirmware && state.MeasureFirmware)
        return "--measure and --verify exclude each other";
    // A listing is the program as it was built: nothing is assembled, and
    // only Gatecalc's simulator counts it (gpsim would need gpasm's .cod).
    if (state.MeasureFirmware && IsListingFile(*state.MeasureFirmware))
        return "--measure needs the firmware's assembler source, not a listing: it assembles it with trial counters";
    if (state.VerifyFirmware && IsListingFile(*state.VerifyFirmware)) {
        if (state.HexFile)
            return "--hex is not taken with a listing: nothing is assembled, the listing is checked as it was built";
        if (state.Simulation == Simulator::Gpsim)
            return "--simulator gpsim is not taken with a listing: Gatecalc's simulator counts it";
    }
    const std::size_t gates = IsVhfUhfRow(state.Options.Row) ? 2 : 1;
    if (state.Gates.size() > gates)
        return gates == 1 ? "a second --gate needs a VHF/UHF project (rows 1 to 3)"
                          : "a VHF/UHF project has two gates, not " + std::to_string(state.Gates.size());
    const Simulator simulation = state.Simulation.value_or(Simulator::Gatecalc);
    if (state.VerifyFirmware)
        state.Options.Verify = VerifyOptions{
            *state.VerifyFirmware, state.Gates, state.Processor.value_or(""), simulation, state.HexFile};
    else
        state.Options.Measure
            = MeasureOptions{*state.MeasureFirmware, state.Gates, state.Processor.value_or(""), simulation};
    return std::nullopt;
}

// --measure runs trials in scratch folders and no calculation: it writes no
// file, and a --formula gives only the kind and the formula to compare with.
std::optional<std::string> FinishMeasure(const ParseState& state)
{
    if (!state.MeasureFirmware)
        return std::nullopt;
    const CliOptions& options = state.Options;
    if (options.Directory)
        return "--measure writes no file and takes no -C";
    if (options.Survey)
        return "--measure and --survey exclude each other";
    if (options.Explain)
        return "--measure and --explain exclude each other";
    return std::nullopt;
}

// The checks between options, and the defaults that depend on the row.
std::variant<CliOptions, UsageError> Finish(ParseState& state)
{
    CliOptions& options = state.Options;
    if (state.StandAlone) {
        options.Command = *state.StandAlone;
        return options;
    }
    if (state.Formula && state.ProjectGiven)
        return UsageError{"--formula and --project exclude each other"};
    if (state.Formula && !state.CyclesPerMHz && !state.MeasureFirmware)
        return UsageError{"--formula needs --cycles-per-mhz"};
    if (state.CyclesPerMHz && !state.Formula)
        return UsageError{"--cycles-per-mhz needs --formula"};
    if (options.Json && options.Explain)
        return UsageError{"--json and --explain exclude each other"};
    if (state.Formula) {
        options.Formula = OwnFormula{*state.Formula, state.CyclesPerMHz.value_or(1)};
        options.Row = StandInRow(state.Formula->Kind);
    }
    if (std::optional<std::string> error = FinishGates(state))
        return UsageError{*error};
    if (std::optional<std::string> error = FinishMeasure(state))
        return UsageError{*error};
    if (options.Survey) {
        // The survey writes no file and measures no gate.
        if (options.Verify)
            return UsageError{"--survey and --verify exclude each other"};
        if (options.Directory)
            return UsageError{"--survey writes no file and takes no -C"};
        if (options.Explain)
            return UsageError{"--survey and --explain exclude each other"};
        if (!state.CrystalGiven)
            options.Fields.at(static_cast<std::size_t>(InputField::Crystal)).clear();
    }
    options.Fields.at(static_cast<std::size_t>(InputField::Predivider))
        = state.PredividerText ? *state.PredividerText : std::string(PredividerTextFor(options.Row));
    return options;
}

} // namespace

int RowFromText(std::string_view text)
{
    if (AllDigits(text)) {
        int index = -1;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), index);
        return error == std::errc{} && index < kRowCount ? index : -1;
    }
    for (int index = 0; index < kRowCount; ++index) {
        if (EqualIgnoringCase(text, RowName(index)))
            return index;
    }
    return -1;
}

std::variant<CliOptions, UsageError> ParseCliOptions(const std::vector<std::string_view>& args)
{
    ParseState state;
    for (const TextOption& option : kTextOptions)
        state.Options.Fields.at(static_cast<std::size_t>(option.Field)) = option.Default;

    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (optionsEnded || !arg.starts_with("-") || arg == "-")
            return UsageError{"unexpected argument " + Quoted(arg)};
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // "--name=value", or "-Xvalue" for the one-letter forms.
        const bool longForm = arg.starts_with("--");
        const std::size_t split = longForm ? arg.find('=') : (arg.size() > 2 ? 2 : std::string_view::npos);
        const std::string_view name = arg.substr(0, split);
        const bool inlineValue = split != std::string_view::npos;

        const auto textOption = std::find_if(kTextOptions.begin(), kTextOptions.end(),
            [name](const TextOption& candidate) { return candidate.Name == name; });
        const Option* option = textOption == kTextOptions.end() ? FindOption(name) : nullptr;
        if (textOption == kTextOptions.end() && option == nullptr)
            return UsageError{"unknown option " + Quoted(longForm ? name : arg)};

        const bool takesValue = option == nullptr || option->TakesValue;
        if (!takesValue && inlineValue)
            return UsageError{"option " + std::string(name) + " takes no value"};
        if (option != nullptr && option->StandsAlone && args.size() != 1)
            return UsageError{"option " + std::string(name) + " stands alone"};

        std::string_view value;
        if (inlineValue) {
            value = arg.substr(longForm ? split + 1 : split);
        } else if (takesValue) {
            // A following option is a missing value (an empty make variable), not a text.
            if (i + 1 == args.size() || LooksLikeOption(args[i + 1]))
                return UsageError{"option " + std::string(name) + " needs a value"};
            value = args[++i];
        }

        if (option != nullptr) {
            if (std::optional<std::string> error = option->Apply(state, value))
                return UsageError{*error};
        } else if (textOption->Field == InputField::Predivider) {
            state.PredividerText = std::string(value);
        } else {
            state.Options.Fields.at(static_cast<std::size_t>(textOption->Field)) = std::string(value);
            state.CrystalGiven = state.CrystalGiven || textOption->Field == InputField::Crystal;
        }
    }
    return Finish(state);
}

} // namespace gatecalc::cli
