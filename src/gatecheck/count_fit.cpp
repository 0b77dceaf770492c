#include "count_fit.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <numeric>
#include <variant>

namespace gatecalc::cli {

namespace {

constexpr int kZTrial = 8;
constexpr std::int64_t kLargest = std::numeric_limits<std::int32_t>::max();

// The terms each kind's formula has; any other term is outside its form.
constexpr unsigned kLedTerms = (1u << 0) | (1u << 0b001) | (1u << 0b010) | (1u << 0b100);
constexpr unsigned kLcdTerms = (1u << 0) | (1u << 0b0100) | (1u << 0b0110) | (1u << 0b0111) | (1u << 0b1000);

bool InRange(std::int64_t value, std::int64_t least)
{
    return value >= least && value <= kLargest;
}

// "1 cycle", "-1 cycle", "2 cycles": a count and its noun.
std::string Counted(std::int64_t n, const std::string& one, const std::string& many)
{
    return std::to_string(n) + " " + (n == 1 || n == -1 ? one : many);
}

std::string Cycles(std::int64_t n)
{
    return Counted(n, "cycle", "cycles");
}

std::string TermName(unsigned mask)
{
    if (mask == 0)
        return "its constant part";
    std::string name;
    for (int i = 0; i < 4; ++i) {
        if ((mask & (1u << i)) != 0)
            name += (name.empty() ? "" : "*") + CounterName(i);
    }
    return "its term in " + name;
}

std::string KindName(FormulaKind kind)
{
    return kind == FormulaKind::Led ? "LED" : "LCD";
}

TrialCounters Corner(unsigned mask)
{
    TrialCounters counters;
    for (int i = 0; i < 4; ++i)
        counters.SetCounter(i, (mask & (1u << i)) != 0 ? 2 : 1);
    return counters;
}

// The value in 0..count that agrees with count modulo modulus nearest to
// wanted, the larger of two as near (count at least 0).
std::int64_t NearestOfClass(std::int64_t count, std::int64_t modulus, std::int64_t wanted)
{
    const std::int64_t least = count % modulus;
    const std::int64_t below = least + (std::clamp(wanted, least, count) - least) / modulus * modulus;
    const std::int64_t above = below + modulus;
    return above <= count && above - wanted <= wanted - below ? above : below;
}

// The count's formula with these A and B, its constant part split nearest
// base's C, E, G as ReadFormula tells; nullopt where they do not divide the
// T1 and T2 terms or the values are out of range.
std::optional<LoopFormula> LedSplit(
    const CountPolynomial& count, std::int64_t a, std::int64_t b, const LedCoefficients& base)
{
    if (!InRange(a, 1) || !InRange(b, 1) || count.Terms[1] % (a * b) != 0 || count.Terms[2] % a != 0
        || count.Terms[0] < 0)
        return std::nullopt;
    const std::int64_t constant = count.Terms[0];
    const std::int64_t g = NearestOfClass(constant, a, base.OuterOffset);
    const std::int64_t outerTurns = (constant - g) / a;
    const std::int64_t e = NearestOfClass(outerTurns, b, base.MiddleOffset);
    const std::int64_t c = (outerTurns - e) / b;
    const std::int64_t p1 = count.Terms[1] / (a * b);
    const std::int64_t p2 = count.Terms[2] / a;
    const std::int64_t p3 = count.Terms[4];
    if (!InRange(c, 0) || !InRange(e, 0) || !InRange(g, 0) || !InRange(p1, 1) || !InRange(p2, 1) || !InRange(p3, 1))
        return std::nullopt;
    LoopFormula formula;
    formula.Kind = FormulaKind::Led;
    formula.Led = {static_cast<std::int32_t>(a), static_cast<std::int32_t>(b), static_cast<std::int32_t>(c),
        static_cast<std::int32_t>(e), static_cast<std::int32_t>(g)};
    formula.Turns = {static_cast<std::int32_t>(p1), static_cast<std::int32_t>(p2), static_cast<std::int32_t>(p3), 0};
    return formula;
}

std::optional<LoopFormula> LedFormula(const CountPolynomial& count, const LoopFormula& reference)
{
    if (reference.Kind == FormulaKind::Led) {
        if (auto kept = LedSplit(count, reference.Led.OuterFactor, reference.Led.MiddleFactor, reference.Led))
            return kept;
    }
    const LedCoefficients none{1, 1, 0, 0, 0};
    const std::int64_t t1 = count.Terms[1];
    const std::int64_t t2 = count.Terms[2];
    if (t2 != 0 && t2 % 3 == 0 && t1 % t2 == 0) {
        if (auto threes = LedSplit(count, t2 / 3, t1 / t2, none))
            return threes;
    }
    // Without a T1 and a T2 term there is no factor to take out.
    const std::int64_t factor = std::gcd(t1, t2);
    return LedSplit(count, factor == 0 ? 1 : factor, 1, none);
}

std::optional<LoopFormula> LcdFormula(const CountPolynomial& count)
{
    const auto& t = count.Terms;
    if (!InRange(t[0b0111], 1) || !InRange(t[0b1000], 1) || !InRange(t[0b0110], 0) || !InRange(t[0b0100], 0)
        || !InRange(t[0], 0))
        return std::nullopt;
    LoopFormula formula;
    formula.Kind = FormulaKind::Lcd;
    formula.Led = {0, 0, 0, 0, 0};
    formula.Lcd
        = {static_cast<std::int32_t>(t[0b0110]), static_cast<std::int32_t>(t[0b0100]), static_cast<std::int32_t>(t[0])};
    formula.Turns = {static_cast<std::int32_t>(t[0b0111]), 0, 0, static_cast<std::int32_t>(t[0b1000])};
    return formula;
}

void AddDifference(
    std::vector<std::string>& out, std::int64_t measured, std::int64_t reference, const std::string& where)
{
    if (measured == reference)
        return;
    const std::int64_t d = measured - reference;
    out.push_back(Cycles(d < 0 ? -d : d) + (d > 0 ? " more " : " fewer ") + where);
}

} // namespace

int TrialCounters::Counter(int index) const
{
    switch (index) {
    case 0:
        return T1;
    case 1:
        return T2;
    case 2:
        return T3;
    case 3:
        return T4;
    default:
        return Z;
    }
}

void TrialCounters::SetCounter(int index, int value)
{
    switch (index) {
    case 0:
        T1 = value;
        break;
    case 1:
        T2 = value;
        break;
    case 2:
        T3 = value;
        break;
    case 3:
        T4 = value;
        break;
    default:
        Z = value;
        break;
    }
}

int LoopCounters(FormulaKind kind)
{
    return kind == FormulaKind::Led ? 3 : 4;
}

std::string CounterName(int index)
{
    return index < 4 ? "T" + std::to_string(index + 1) : "Z";
}

std::string CountersText(FormulaKind kind, const TrialCounters& counters)
{
    std::string text;
    for (int i = 0; i < LoopCounters(kind); ++i)
        text += CounterName(i) + "=" + std::to_string(counters.Counter(i)) + " ";
    return text + "Z=" + std::to_string(counters.Z);
}

std::int64_t CountPolynomial::Count(const TrialCounters& counters) const
{
    std::int64_t sum = PerZ * counters.Z;
    for (unsigned mask = 0; mask < Terms.size(); ++mask) {
        std::int64_t term = Terms[mask];
        for (int i = 0; i < 4; ++i) {
            if ((mask & (1u << i)) != 0)
                term *= counters.Counter(i);
        }
        sum += term;
    }
    return sum;
}

std::vector<TrialCounters> FitTrials(FormulaKind kind, bool zFromFile)
{
    std::vector<TrialCounters> trials;
    for (unsigned mask = 0; mask < (1u << LoopCounters(kind)); ++mask)
        trials.push_back(Corner(mask));
    if (zFromFile) {
        trials.push_back(Corner(0));
        trials.back().Z = kZTrial;
    }
    return trials;
}

std::optional<CountPolynomial> FitPolynomial(FormulaKind kind, bool zFromFile, const std::vector<std::uint64_t>& counts)
{
    const unsigned corners = 1u << LoopCounters(kind);
    CountPolynomial fit;
    fit.Kind = kind;
    // Differences over the corners give the terms in (t - 1); then (t - 1)
    // is multiplied out.
    std::array<std::int64_t, 16> shifted{};
    for (unsigned s = 0; s < corners; ++s) {
        for (unsigned u = s;; u = (u - 1) & s) {
            const auto count = static_cast<std::int64_t>(counts.at(u));
            shifted[s] += std::popcount(s ^ u) % 2 == 0 ? count : -count;
            if (u == 0)
                break;
        }
    }
    for (unsigned s = 0; s < corners; ++s) {
        for (unsigned v = 0; v < corners; ++v) {
            if ((v & s) == s)
                fit.Terms[s] += std::popcount(v ^ s) % 2 == 0 ? shifted[v] : -shifted[v];
        }
    }
    if (zFromFile) {
        const auto extra = static_cast<std::int64_t>(counts.at(corners)) - static_cast<std::int64_t>(counts.at(0));
        if (extra % kZTrial != 0)
            return std::nullopt;
        fit.PerZ = extra / kZTrial;
    }
    return fit;
}

CountPolynomial TermsOf(const LoopFormula& f)
{
    CountPolynomial count;
    count.Kind = f.Kind;
    auto& t = count.Terms;
    if (f.Kind == FormulaKind::Led) {
        const std::int64_t a = f.Led.OuterFactor;
        const std::int64_t b = f.Led.MiddleFactor;
        t[0] = a * b * f.Led.InnerOffset + a * f.Led.MiddleOffset + f.Led.OuterOffset;
        t[0b001] = a * b * f.Turns.T1;
        t[0b010] = a * f.Turns.T2;
        t[0b100] = f.Turns.T3;
    } else {
        t[0] = f.Lcd.OuterOffset;
        t[0b0100] = f.Lcd.MiddleOffset;
        t[0b0110] = f.Lcd.InnerOffset;
        t[0b0111] = f.Turns.T1;
        t[0b1000] = f.Turns.T4;
    }
    return count;
}

FormulaReading ReadFormula(const CountPolynomial& count, const LoopFormula& reference)
{
    FormulaReading reading;
    const std::string kind = KindName(count.Kind);
    if (count.PerZ != 1) {
        reading.Problem = "Z: each nop of the Z file adds " + Cycles(count.PerZ) + " to the gate, not 1";
        reading.ShownBy = Corner(0);
        reading.ShownBy->Z = kZTrial;
        return reading;
    }
    const unsigned allowed = count.Kind == FormulaKind::Led ? kLedTerms : kLcdTerms;
    for (unsigned mask = 1; mask < (1u << LoopCounters(count.Kind)); ++mask) {
        if ((allowed & (1u << mask)) == 0 && count.Terms[mask] != 0) {
            reading.Problem = CounterName(std::countr_zero(mask)) + ": the count has " + TermName(mask) + " of "
                + Cycles(count.Terms[mask]) + ", which the " + kind + " kind's formula has not";
            reading.ShownBy = Corner(mask);
            return reading;
        }
    }
    reading.Formula = count.Kind == FormulaKind::Led ? LedFormula(count, reference) : LcdFormula(count);
    if (!reading.Formula) {
        // Name the first term whose cycles the kind cannot take.
        unsigned shown = 0;
        for (unsigned mask = 0; mask < 16; ++mask) {
            if ((allowed & (1u << mask)) != 0
                && (count.Terms[mask] < (mask == 0 ? 0 : 1) || count.Terms[mask] > kLargest)) {
                shown = mask;
                break;
            }
        }
        reading.Problem = (shown == 0 ? std::string("the counters") : CounterName(std::countr_zero(shown))) + ": "
            + TermName(shown) + " is " + Cycles(count.Terms[shown]) + ", which no " + kind
            + " kind's formula of whole loops has";
        reading.ShownBy = Corner(shown);
    }
    return reading;
}

std::string SearchRefusal(const LoopFormula& formula)
{
    const std::variant<LoopFormula, std::string> parsed = ParseLoopFormula(LoopFormulaArgument(formula));
    const std::string* problem = std::get_if<std::string>(&parsed);
    return problem ? *problem : std::string();
}

std::vector<std::string> FormulaDifferences(
    const LoopFormula& measured, const LoopFormula& reference, const std::string& referenceName)
{
    std::vector<std::string> out;
    if (TermsOf(measured) == TermsOf(reference))
        return out;
    if (measured.Kind != reference.Kind) {
        out.push_back("the gate has the " + KindName(measured.Kind) + " kind's loops, " + referenceName + " the "
            + KindName(reference.Kind) + " kind's");
        return out;
    }
    const auto turns = [&](const char* loop, std::int32_t m, std::int32_t r) {
        if (m != r)
            out.push_back(std::string("the ") + loop + " loop takes " + Cycles(m) + " a turn, " + referenceName + " "
                + std::to_string(r));
    };
    if (measured.Kind == FormulaKind::Led) {
        const LedCoefficients& m = measured.Led;
        const LedCoefficients& r = reference.Led;
        if (m.OuterFactor != r.OuterFactor)
            out.push_back("the outer loop runs " + Counted(m.OuterFactor, "time", "times") + ", " + referenceName + " "
                + std::to_string(r.OuterFactor));
        if (m.MiddleFactor != r.MiddleFactor)
            out.push_back("the middle loop runs " + Counted(m.MiddleFactor, "time", "times") + " in each outer turn, "
                + referenceName + " " + std::to_string(r.MiddleFactor));
        turns("T1", measured.Turns.T1, reference.Turns.T1);
        turns("T2", measured.Turns.T2, reference.Turns.T2);
        turns("T3", measured.Turns.T3, reference.Turns.T3);
        AddDifference(out, m.InnerOffset, r.InnerOffset, "in each middle turn besides the T1 loop");
        AddDifference(
            out, m.MiddleOffset, r.MiddleOffset, "in each outer turn besides the middle loop and the T2 loop");
        AddDifference(out, m.OuterOffset, r.OuterOffset, "before or after the loops");
    } else {
        turns("T1", measured.Turns.T1, reference.Turns.T1);
        turns("T4", measured.Turns.T4, reference.Turns.T4);
        AddDifference(out, measured.Lcd.InnerOffset, reference.Lcd.InnerOffset,
            "in each turn of the T2 loop besides the T1 loop");
        AddDifference(out, measured.Lcd.MiddleOffset, reference.Lcd.MiddleOffset,
            "in each turn of the T3 loop besides the T2 loop");
        AddDifference(out, measured.Lcd.OuterOffset, reference.Lcd.OuterOffset, "before or after the loops");
    }
    return out;
}

} // namespace gatecalc::cli
