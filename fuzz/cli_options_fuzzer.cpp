// gatecalc-cli's option parser on arbitrary argument vectors (the input's
// '\0' bytes separate the arguments, as no argument can hold one): a usage
// error with a message, or options that hold together and that the parser
// reads back unchanged from their plain spelling. Every number read from a
// text is the number the text's digits stand for; one that does not fit is
// refused, never wrapped.

#include "require.h"

#include "cli_options.h"
#include "gate_check.h"
#include "loop_formula.h"
#include "own_formula.h"
#include "processor_directive.h"
#include "project.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

using gatecalc::fuzz::Require;
using namespace gatecalc;
using namespace gatecalc::cli;

namespace {

// Each argument, and the text after its first '=', is put through the row, cycles and formula
// readers on its own, then the whole vector goes to the option parser. The helpers at the top work
// out each number a second time from its digits, so the readers are held against a separate
// reading instead of against themselves. Options the parser accepts are first checked for the
// rules that tie them together, then spelled out as arguments, parsed again and compared member by
// member. That order matters, as the spelling leaves out what those rules let the parser work out
// again.
constexpr std::array<std::pair<std::string_view, InputField>, kInputFieldCount> kFieldOptions{{
    {"--xtal", InputField::Crystal},
    {"--if", InputField::If},
    {"--expected", InputField::Expected},
    {"--observed", InputField::Observed},
    {"--expected-uhf", InputField::ExpectedU},
    {"--observed-uhf", InputField::ObservedU},
    {"--predivider", InputField::Predivider},
}};

// Held in 64 bits so that limits and digit values compare as unsigned numbers of one width, with
// no narrowing first.
constexpr std::uint64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

bool AllDigits(std::string_view text)
{
    // The test for empty text is needed because all_of is true of an empty range. Signs, blanks
    // and points all make the text something other than digits.
    return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

// The value decimal digits stand for; nothing for one past 64 bits (no
// number in question is that large).
std::optional<std::uint64_t> DecimalValue(std::string_view digits)
{
    // Leading zeros go first so that the length below counts significant digits:
    // "0000000000000000000007" is 7, not a number too long. The last digit stays, so "000" becomes
    // "0".
    while (digits.size() > 1 && digits.front() == '0')
        digits.remove_prefix(1);
    // Nineteen nines are still below 2^64, so the loop below cannot wrap. Every longer number
    // gives nothing, which costs no case here, as the highest limit asked for is 2147483647.
    if (digits.size() > 19)
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : digits)
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    return value;
}

// Both ends belong to the range, and a number too long for DecimalValue is outside it. The text
// must already be known to be digits. Where this returns true, DecimalValue has a value for the
// same text, which is why callers dereference it without a test of their own.
bool InRange(std::string_view digits, std::uint64_t least, std::uint64_t most)
{
    const std::optional<std::uint64_t> value = DecimalValue(digits);
    return value && *value >= least && *value <= most;
}

bool SameIgnoringCase(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](char x, char y) {
        // The casts keep bytes from 0x80 up from reaching tolower as negative numbers, for which
        // it is undefined.
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// One part more than there are separators, empty ones included: "1,,2" gives "1", "" and "2", and
// an empty text gives one empty part. A missing or surplus value therefore shows up in the count
// or as a part that is not digits. The parts are views into the text, which has to outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    while (true) {
        const std::size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos)
            return parts;
        text.remove_prefix(at + 1);
    }
}

// A formula the reader took: its kind's prefix, then the values, and the
// cycles a turn after a '/', each the number its digits stand for; the
// fields the text leaves out keep the projects' values; its largest count
// fits 32 bits, and its shortest text reads back as the same formula.
void CheckFormulaText(std::string_view text, const LoopFormula& read)
{
    const bool led = read.Kind == FormulaKind::Led;
    // The LED prefix includes its ':', as that kind has no form without values; "lcd" may stand
    // alone, so its ':' is checked separately below.
    const std::string_view prefix = led ? "led:" : "lcd";
    Require(text.size() >= prefix.size() && SameIgnoringCase(text.substr(0, prefix.size()), prefix),
        "a formula starts with its kind");
    std::string_view rest = text.substr(prefix.size());
    if (!led && !rest.empty()) {
        Require(rest.front() == ':', "the LCD kind's values follow a ':'");
        rest.remove_prefix(1);
    }
    // The LED standard is built from the values just read, so only its turns tell anything when
    // compared. The LCD one takes no input, so a bare "lcd" can be compared with it whole.
    const LoopFormula standard = led ? LedLoopFormula(read.Led) : LcdLoopFormula();
    // Listed in the order the text gives them, so that part i belongs to value i:
    // "led:1,2,3,4,5/6,7,8" has outer factor 1, middle factor 2, offsets 3, 4 and 5 from the inner
    // loop outwards, and turns 6, 7 and 8. The zeros after the LCD values only fill the array and
    // are not compared.
    const std::array<std::int32_t, 5> values = led
        ? std::array{read.Led.OuterFactor, read.Led.MiddleFactor, read.Led.InnerOffset, read.Led.MiddleOffset,
            read.Led.OuterOffset}
        : std::array{read.Lcd.InnerOffset, read.Lcd.MiddleOffset, read.Lcd.OuterOffset, 0, 0};
    const std::array<std::int32_t, 3> turns
        = led ? std::array{read.Turns.T1, read.Turns.T2, read.Turns.T3} : std::array{read.Turns.T1, read.Turns.T4, 0};
    const std::size_t valueCount = led ? 5 : 3;
    // The LCD kind gives turns for T1 and T4 only.
    const std::size_t turnCount = led ? 3 : 2;
    const std::size_t slash = rest.find('/');
    if (rest.empty())
        Require(!led && read == standard, "\"lcd\" alone is the LCD projects' formula");
    else {
        // Without a '/', slash is npos and the substr takes all of the rest. In "lcd:/1,2" the
        // values are one empty part, so the count of three fails.
        const std::vector<std::string_view> parts = Split(rest.substr(0, slash), ',');
        Require(parts.size() == valueCount, "a formula has its kind's number of values");
        for (std::size_t i = 0; i < valueCount; ++i) {
            // The first two LED values are factors and start at 1; offsets may be 0.
            Require(AllDigits(parts[i]) && InRange(parts[i], led && i < 2 ? 1 : 0, kInt32Max),
                "a value is digits for a number from its least to 2147483647");
            // A negative value would turn into a huge unsigned number in the cast and so fail the
            // comparison.
            Require(static_cast<std::uint64_t>(values.at(i)) == *DecimalValue(parts[i]),
                "a value is the number its digits stand for");
        }
    }
    if (slash == std::string_view::npos) {
        Require(read.Turns == standard.Turns, "without a '/' the loops take the projects' cycles a turn");
    } else {
        // A second '/' stays inside one of these parts and fails the digit test.
        const std::vector<std::string_view> parts = Split(rest.substr(slash + 1), ',');
        Require(parts.size() == turnCount, "a formula has a cycles a turn for each of its kind's loops");
        for (std::size_t i = 0; i < turnCount; ++i)
            Require(AllDigits(parts[i]) && InRange(parts[i], 1, kInt32Max)
                    && static_cast<std::uint64_t>(turns.at(i)) == *DecimalValue(parts[i]),
                "a cycles a turn is the number from 1 its digits stand for");
    }
    // No value from LargestLoopFormulaCount counts as a failure too, since an accepted formula
    // must have a largest count.
    const std::optional<std::uint64_t> largest = LargestLoopFormulaCount(read);
    Require(largest && *largest <= std::numeric_limits<std::uint32_t>::max(),
        "an accepted formula's largest count fits 32 bits");
    const auto again = ParseLoopFormula(LoopFormulaArgument(read));
    Require(std::holds_alternative<LoopFormula>(again) && std::get<LoopFormula>(again) == read,
        "a formula's shortest text reads back as the same formula");
}

// The readers of --project, --cycles-per-mhz and --formula on one text.
void CheckNumberReaders(std::string_view text)
{
    const int row = RowFromText(text);
    // Digits are always taken as an index, never as a name, and leading zeros do not matter: "007"
    // must give row 7. For other texts -1 is accepted as it is, and a row found must be in range
    // before RowName is asked for its name.
    if (AllDigits(text))
        Require(row
                == (InRange(text, 0, static_cast<std::uint64_t>(kRowCount - 1)) ? static_cast<int>(*DecimalValue(text))
                                                                                : -1),
            "a row index is the number its digits stand for, or none");
    else
        Require(row == -1 || (row >= 0 && row < kRowCount && SameIgnoringCase(text, RowName(row))),
            "a project name is a row's name in any letter case");

    const auto cycles = ParseCyclesPerMHz(text);
    const bool cyclesValid = AllDigits(text) && InRange(text, 1, kInt32Max);
    // Checked in both directions: a valid number refused fails just as an invalid one accepted
    // does.
    Require(std::holds_alternative<std::int32_t>(cycles) == cyclesValid,
        "cycles per MHz are accepted exactly when they are digits from 1 to 2147483647");
    if (cyclesValid)
        Require(static_cast<std::uint64_t>(std::get<std::int32_t>(cycles)) == *DecimalValue(text),
            "cycles per MHz are the number their digits stand for");

    const auto formula = ParseLoopFormula(text);
    // A refusal is only asked for its message; whether the text deserved it is not judged here.
    if (const auto* error = std::get_if<std::string>(&formula)) {
        Require(!error->empty(), "a refused formula says why");
        return;
    }
    CheckFormulaText(text, std::get<LoopFormula>(formula));
}

// The options' plain spelling: every value inline after '=', so that no value
// is taken for an option.
std::vector<std::string> Spelled(const CliOptions& options)
{
    std::vector<std::string> args;
    // An own formula is spelled without --project, because its row follows from its kind;
    // CheckOptions has confirmed that before this runs.
    if (options.Formula) {
        args.push_back("--formula=" + LoopFormulaArgument(options.Formula->Formula));
        args.push_back("--cycles-per-mhz=" + std::to_string(options.Formula->CyclesPerMHz));
    } else {
        args.push_back("--project=" + std::to_string(options.Row));
    }
    // Every field is spelled, an empty one as its name and a bare '='.
    for (const auto& [name, field] : kFieldOptions)
        args.push_back(std::string(name) + "=" + options.FieldText(field));
    if (options.Directory)
        args.push_back("--directory=" + *options.Directory);
    if (options.Json)
        args.emplace_back("--json");
    if (options.Explain)
        args.emplace_back("--explain");
    // --verify and --measure name a firmware, its gates and its processor alike.
    const auto spellFirmware = [&args](std::string_view option, const auto& firmware) {
        args.push_back(std::string(option) + "=" + firmware.Firmware.string());
        for (const GateLabels& gate : firmware.Gates)
            args.push_back("--gate=" + gate.from + ":" + gate.to);
        if (!firmware.Processor.empty())
            args.push_back("--processor=" + firmware.Processor);
    };
    if (options.Verify) {
        spellFirmware("--verify", *options.Verify);
        if (options.Verify->Hex)
            args.push_back("--hex=" + options.Verify->Hex->string());
    }
    if (options.Measure)
        spellFirmware("--measure", *options.Measure);
    return args;
}

bool SameOptions(const CliOptions& a, const CliOptions& b)
{
    const auto sameFormula = [](const std::optional<OwnFormula>& x, const std::optional<OwnFormula>& y) {
        // With either side missing, the two are equal only if both are; past this point both can
        // be dereferenced. The verify and measure comparisons below start the same way.
        if (!x || !y)
            return !x && !y;
        return x->Formula == y->Formula && x->CyclesPerMHz == y->CyclesPerMHz;
    };
    const auto sameGates = [](const std::vector<GateLabels>& x, const std::vector<GateLabels>& y) {
        // Gates are compared in order, so the same gates swapped count as different.
        return std::ranges::equal(
            x, y, [](const GateLabels& g, const GateLabels& h) { return g.from == h.from && g.to == h.to; });
    };
    const auto sameVerify = [&](const std::optional<VerifyOptions>& x, const std::optional<VerifyOptions>& y) {
        if (!x || !y)
            return !x && !y;
        return x->Firmware == y->Firmware && x->Processor == y->Processor && x->Hex == y->Hex
            && sameGates(x->Gates, y->Gates);
    };
    const auto sameMeasure = [&](const std::optional<MeasureOptions>& x, const std::optional<MeasureOptions>& y) {
        if (!x || !y)
            return !x && !y;
        return x->Firmware == y->Firmware && x->Processor == y->Processor && sameGates(x->Gates, y->Gates);
    };
    return a.Command == b.Command && a.Row == b.Row && a.Fields == b.Fields && a.Directory == b.Directory
        && a.Json == b.Json && a.Explain == b.Explain && sameFormula(a.Formula, b.Formula)
        && sameVerify(a.Verify, b.Verify) && sameMeasure(a.Measure, b.Measure);
}

void CheckOptions(const CliOptions& options, std::size_t argCount)
{
    // The other commands carry no options to spell, so the check ends with them.
    if (options.Command != CliCommand::Calculate) {
        Require(argCount == 1, "--help, --list and --version stand alone");
        return;
    }
    Require(options.Row >= 0 && options.Row < kRowCount, "the row is one of the twelve");
    Require(!(options.Json && options.Explain), "--json and --explain exclude each other");
    if (options.Formula) {
        // Without this the plain spelling, which names no row for a formula, could read back with
        // a different one.
        Require(options.Row == StandInRow(options.Formula->Formula.Kind), "an own formula runs as its stand-in row");
        Require(options.Formula->CyclesPerMHz >= 1, "an own formula has its cycles per MHz");
    }
    if (options.Verify) {
        Require(!options.Verify->Firmware.empty(), "--verify names a firmware");
        // Having no gate at all is allowed; only rows for VHF and UHF may have two.
        Require(options.Verify->Gates.size() <= (IsVhfUhfRow(options.Row) ? 2U : 1U), "a gate for each pass at most");
        for (const GateLabels& gate : options.Verify->Gates)
            Require(IsPlainLabel(gate.from) && IsPlainLabel(gate.to), "a gate joins two plain labels");
        Require(options.Verify->Processor.empty() || IsProcessorName(options.Verify->Processor),
            "a processor is letters and digits");
    }
    if (options.Measure) {
        Require(!options.Verify && !options.Directory && !options.Explain, "--measure runs alone and writes no file");
        Require(!options.Measure->Firmware.empty(), "--measure names a firmware");
        Require(options.Measure->Gates.size() <= (IsVhfUhfRow(options.Row) ? 2U : 1U), "a gate for each pass at most");
    }

    // Kept in a named vector because the views handed to the parser point into these strings.
    std::vector<std::string> spelled = Spelled(options);
    const auto again = ParseCliOptions(std::vector<std::string_view>(spelled.begin(), spelled.end()));
    Require(std::holds_alternative<CliOptions>(again), "the options' plain spelling is no usage error");
    Require(SameOptions(options, std::get<CliOptions>(again)), "the options' plain spelling reads back the same");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // Split would make one empty argument of an empty input, so the empty vector is made here. A
    // single '\0' byte gives two empty arguments.
    const std::vector<std::string_view> args = size == 0 ? std::vector<std::string_view>{} : Split(input, '\0');
    for (const std::string_view arg : args) {
        CheckNumberReaders(arg);
        // Cutting at the first '=' lets an input such as "--formula=lcd" reach the formula reader
        // with "lcd", even where the vector as a whole is a usage error.
        if (const std::size_t equals = arg.find('='); equals != std::string_view::npos)
            CheckNumberReaders(arg.substr(equals + 1));
    }

    const auto parsed = ParseCliOptions(args);
    if (const auto* error = std::get_if<UsageError>(&parsed)) {
        Require(!error->Message.empty(), "a usage error has a message");
        return 0;
    }
    CheckOptions(std::get<CliOptions>(parsed), args.size());
    return 0;
}
