#include "loop_formula.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <limits>
#include <span>
#include <stdexcept>

namespace gatecalc {

namespace {

// The firmware's decfsz/goto loop takes 3 cycles a turn; the LCD kind's T1 and
// T4 loops 9.
constexpr std::int32_t kLedTurn = 3;
constexpr std::int32_t kLcdTurn = 9;

// The counters of the largest count a search can meet: the coarse phases hand
// T1 = 251 at most to the fine phase.
constexpr int kLastT1 = 251;
constexpr int kTopCounter = 255;
constexpr int kTopZ = 8;

constexpr std::uint64_t kLargestTarget = std::numeric_limits<std::uint32_t>::max();

// The fields of the formula in the order the text form lists them.
struct Field {
    std::string_view Name;
    std::int32_t* (*Target)(LoopFormula&);
    std::int32_t Least;
};

constexpr std::array<Field, 5> kLedValues{{
    {"A (OuterFactor)", [](LoopFormula& f) { return &f.Led.OuterFactor; }, 1},
    {"B (MiddleFactor)", [](LoopFormula& f) { return &f.Led.MiddleFactor; }, 1},
    {"C (InnerOffset)", [](LoopFormula& f) { return &f.Led.InnerOffset; }, 0},
    {"E (MiddleOffset)", [](LoopFormula& f) { return &f.Led.MiddleOffset; }, 0},
    {"G (OuterOffset)", [](LoopFormula& f) { return &f.Led.OuterOffset; }, 0},
}};

constexpr std::array<Field, 3> kLedTurns{{
    {"P1 (cycles a turn of T1)", [](LoopFormula& f) { return &f.Turns.T1; }, 1},
    {"P2 (cycles a turn of T2)", [](LoopFormula& f) { return &f.Turns.T2; }, 1},
    {"P3 (cycles a turn of T3)", [](LoopFormula& f) { return &f.Turns.T3; }, 1},
}};

constexpr std::array<Field, 3> kLcdValues{{
    {"C (InnerOffset)", [](LoopFormula& f) { return &f.Lcd.InnerOffset; }, 0},
    {"E (MiddleOffset)", [](LoopFormula& f) { return &f.Lcd.MiddleOffset; }, 0},
    {"G (OuterOffset)", [](LoopFormula& f) { return &f.Lcd.OuterOffset; }, 0},
}};

constexpr std::array<Field, 2> kLcdTurns{{
    {"P1 (cycles a turn of T1)", [](LoopFormula& f) { return &f.Turns.T1; }, 1},
    {"P4 (cycles a turn of T4)", [](LoopFormula& f) { return &f.Turns.T4; }, 1},
}};

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char p, char t) {
        return p == std::tolower(static_cast<unsigned char>(t));
    });
}

// A plain decimal number that fits a 32-bit signed integer: no sign, no blank.
std::optional<std::int32_t> WholeNumber(std::string_view text)
{
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Reads comma-separated values into the formula's fields, one for each field;
// an empty result, or the text that names the problem.
std::string ReadFields(
    std::string_view text, std::span<const Field> fields, std::string_view countProblem, LoopFormula& f)
{
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const Field& field = fields[i];
        const bool last = i + 1 == fields.size();
        const std::size_t comma = text.find(',');
        if (last != (comma == std::string_view::npos))
            return std::string(countProblem);
        const std::string_view part = last ? text : text.substr(0, comma);
        const std::optional<std::int32_t> value = WholeNumber(part);
        if (!value)
            return std::string(field.Name) + " must be a whole number up to 2147483647, not '" + std::string(part)
                + "'";
        if (*value < field.Least)
            return std::string(field.Name) + " must be at least " + std::to_string(field.Least);
        *field.Target(f) = *value;
        text = last ? std::string_view() : text.substr(comma + 1);
    }
    return {};
}

// The values before the '/' and, where there is one, the cycles a turn after it.
std::string ReadValuesAndTurns(std::string_view text, std::span<const Field> values, std::string_view valuesProblem,
    std::span<const Field> turns, std::string_view turnsProblem, LoopFormula& f)
{
    const std::size_t slash = text.find('/');
    std::string problem = ReadFields(text.substr(0, slash), values, valuesProblem, f);
    if (problem.empty() && slash != std::string_view::npos)
        problem = ReadFields(text.substr(slash + 1), turns, turnsProblem, f);
    return problem;
}

std::string Term(std::int32_t turn, std::string_view counter)
{
    return std::to_string(turn) + "*" + std::string(counter);
}

// a * b + c in 64 bits, or nullopt where that does not fit.
std::optional<std::int64_t> MulAdd(std::int64_t a, std::int64_t b, std::int64_t c)
{
    std::int64_t product = 0;
    std::int64_t sum = 0;
    if (__builtin_mul_overflow(a, b, &product) || __builtin_add_overflow(product, c, &sum))
        return std::nullopt;
    return sum;
}

std::optional<std::int64_t> CheckedCount(const LoopFormula& f, int t1, int t2, int t3, int t4, int z)
{
    using I = std::int64_t;
    if (f.Kind == FormulaKind::Led) {
        const LedCoefficients& c = f.Led;
        const auto inner = MulAdd(f.Turns.T1, t1, c.InnerOffset);
        const auto middle = inner ? MulAdd(c.MiddleFactor, *inner, c.MiddleOffset + I{f.Turns.T2} * t2) : inner;
        return middle ? MulAdd(c.OuterFactor, *middle, c.OuterOffset + I{f.Turns.T3} * t3 + z) : middle;
    }
    const LcdCoefficients& c = f.Lcd;
    const auto inner = MulAdd(f.Turns.T1, t1, c.InnerOffset);
    const auto middle = inner ? MulAdd(t2, *inner, c.MiddleOffset) : inner;
    return middle ? MulAdd(t3, *middle, c.OuterOffset + I{f.Turns.T4} * t4 + z) : middle;
}

} // namespace

LoopFormula LedLoopFormula(const LedCoefficients& c)
{
    LoopFormula f;
    f.Kind = FormulaKind::Led;
    f.Led = c;
    f.Turns = {kLedTurn, kLedTurn, kLedTurn, 0};
    return f;
}

LoopFormula LcdLoopFormula()
{
    LoopFormula f;
    f.Kind = FormulaKind::Lcd;
    f.Led = {0, 0, 0, 0, 0};
    f.Lcd = {};
    f.Turns = {kLcdTurn, 0, 0, kLcdTurn};
    return f;
}

LoopFormula ProjectLoopFormula(int row, bool uhfPass)
{
    const ProjectRow& project = Row(row);
    if (uhfPass && !project.Uhf)
        throw std::invalid_argument("row " + std::to_string(row) + " has no UHF pass");
    if (project.Kind == FormulaKind::Lcd)
        return LcdLoopFormula();
    return LedLoopFormula(uhfPass ? UhfPassCoefficients(*project.Uhf) : project.Led);
}

std::int64_t LoopFormulaCount(const LoopFormula& f, int t1, int t2, int t3, int t4, int z)
{
    return CheckedCount(f, t1, t2, t3, t4, z).value_or(std::numeric_limits<std::int64_t>::max());
}

std::optional<std::uint64_t> LargestLoopFormulaCount(const LoopFormula& f)
{
    const std::optional<std::int64_t> count = CheckedCount(f, kLastT1, kTopCounter, kTopCounter, kTopCounter, kTopZ);
    if (!count || *count < 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(*count);
}

std::variant<LoopFormula, std::string> ParseLoopFormula(std::string_view text)
{
    LoopFormula f;
    std::string problem;
    std::string_view counters;
    if (text.size() == 3 && StartsWithIgnoringCase(text, "lcd"))
        return LcdLoopFormula();
    if (StartsWithIgnoringCase(text, "lcd:")) {
        f = LcdLoopFormula();
        problem = ReadValuesAndTurns(text.substr(4), kLcdValues, "needs three numbers C,E,G", kLcdTurns,
            "needs two cycles a turn P1,P4 after the /", f);
        counters = "T1 = 251, T2 = T3 = T4 = 255, Z = 8";
    } else if (StartsWithIgnoringCase(text, "led:")) {
        f = LedLoopFormula({});
        problem = ReadValuesAndTurns(text.substr(4), kLedValues, "needs five numbers A,B,C,E,G", kLedTurns,
            "needs three cycles a turn P1,P2,P3 after the /", f);
        counters = "T1 = 251, T2 = T3 = 255, Z = 8";
    } else {
        return std::string("must be led:A,B,C,E,G[/P1,P2,P3], lcd or lcd:C,E,G[/P1,P4]");
    }
    if (!problem.empty())
        return problem;

    const std::optional<std::uint64_t> largest = LargestLoopFormulaCount(f);
    if (!largest || *largest > kLargestTarget) {
        return "the largest count the search can meet (" + std::string(counters) + ") is "
            + (largest ? std::to_string(*largest) : std::string("beyond 64 bits")) + ", more than 4294967295";
    }
    return f;
}

std::string LoopFormulaArgument(const LoopFormula& f)
{
    const auto number = [](std::int32_t value) { return std::to_string(value); };
    if (f.Kind == FormulaKind::Lcd) {
        if (f == LcdLoopFormula())
            return "lcd";
        const LcdCoefficients& c = f.Lcd;
        std::string text = "lcd:" + number(c.InnerOffset) + "," + number(c.MiddleOffset) + "," + number(c.OuterOffset);
        if (f.Turns != LcdLoopFormula().Turns)
            text += "/" + number(f.Turns.T1) + "," + number(f.Turns.T4);
        return text;
    }
    const LedCoefficients& c = f.Led;
    std::string text = "led:" + number(c.OuterFactor) + "," + number(c.MiddleFactor) + "," + number(c.InnerOffset) + ","
        + number(c.MiddleOffset) + "," + number(c.OuterOffset);
    if (f.Turns != LedLoopFormula(c).Turns)
        text += "/" + number(f.Turns.T1) + "," + number(f.Turns.T2) + "," + number(f.Turns.T3);
    return text;
}

std::string LoopFormulaText(const LoopFormula& f)
{
    return LoopFormulaText(f, CounterTexts{});
}

std::string LoopFormulaText(const LoopFormula& f, const CounterTexts& counters)
{
    const auto number = [](std::int32_t value) { return std::to_string(value); };
    if (f.Kind == FormulaKind::Lcd) {
        const LcdCoefficients& c = f.Lcd;
        return counters.T3 + "*[" + counters.T2 + "*(" + number(c.InnerOffset) + " + " + Term(f.Turns.T1, counters.T1)
            + ") + " + number(c.MiddleOffset) + "] + " + number(c.OuterOffset) + " + " + Term(f.Turns.T4, counters.T4)
            + " + " + counters.Z;
    }
    const LedCoefficients& c = f.Led;
    return number(c.OuterFactor) + "*[" + number(c.MiddleFactor) + "*(" + number(c.InnerOffset) + " + "
        + Term(f.Turns.T1, counters.T1) + ") + " + number(c.MiddleOffset) + " + " + Term(f.Turns.T2, counters.T2)
        + "] + " + number(c.OuterOffset) + " + " + Term(f.Turns.T3, counters.T3) + " + " + counters.Z;
}

} // namespace gatecalc
