// Searches field texts whose target cycle count under the x87 rounding (every
// step to a 64-bit significand, the reading's digits accumulated likewise)
// differs from the count of correctly rounded arithmetic: the texts read as the
// nearest double, the ratio the nearest double quotient, the products formed at
// 53 bits (double) and at 113 bits (binary128) and rounded once.
//
//   gatecalc-rounding-corner-search [texts per field]
//
// Each line printed is a candidate row of rounding_corner_test.cpp: the field,
// the text, and the counts of x87, 53-bit and 113-bit arithmetic.

#include "extended.h"
#include "failure.h"
#include "lines.h"
#include "project.h"

#include <mpfr.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace gatecalc {
namespace {

// A correctly rounded double of a plain decimal text.
double ReadCorrectly(const std::string& text)
{
    mpfr_t value;
    mpfr_init2(value, 53);
    mpfr_strtofr(value, text.c_str(), nullptr, 10, MPFR_RNDN);
    const double read = mpfr_get_d(value, MPFR_RNDN);
    mpfr_clear(value);
    return read;
}

double QuotientCorrectly(double numerator, double denominator)
{
    return denominator == 0.0 ? 1.0 : numerator / denominator; // IEEE division is correctly rounded
}

// cycles * crystal * ratio, each product rounded to the precision, then to the nearest integer, ties to even.
std::int64_t CountAt(mpfr_prec_t precision, std::int32_t cycles, double crystal, double ratio)
{
    mpfr_t product;
    mpfr_init2(product, precision);
    mpfr_set_si(product, cycles, MPFR_RNDN);
    mpfr_mul_d(product, product, crystal, MPFR_RNDN);
    mpfr_mul_d(product, product, ratio, MPFR_RNDN);
    mpfr_rint(product, product, MPFR_RNDN);
    const long count = mpfr_get_si(product, MPFR_RNDN);
    mpfr_clear(product);
    return count;
}

struct Reading {
    std::int64_t x87;
    std::int64_t at53;
    std::int64_t at113;
};

// One calibration's texts (or the crystal's, against a ratio of 1) on a
// cycle factor.
bool verbose = false;

Reading Counts(
    std::int32_t cycles, const std::string& crystal, const std::string& expected, const std::string& observed)
{
    const double x87Observed = TextToNumber(observed);
    const double x87Ratio = x87Observed == 0.0 ? 1.0 : StoredQuotient(TextToNumber(expected), x87Observed);
    const double correctCrystal = ReadCorrectly(crystal);
    const double correctRatio = QuotientCorrectly(ReadCorrectly(expected), ReadCorrectly(observed));
    return {CycleTarget(cycles, TextToNumber(crystal), x87Ratio), CountAt(53, cycles, correctCrystal, correctRatio),
        CountAt(113, cycles, correctCrystal, correctRatio)};
}

// The decimal text of numerator / 10^decimals.
std::string Decimal(std::int64_t numerator, int decimals)
{
    std::string digits = std::to_string(numerator);
    if (static_cast<int>(digits.size()) <= decimals)
        digits.insert(0, static_cast<std::size_t>(decimals + 1) - digits.size(), '0');
    digits.insert(digits.size() - static_cast<std::size_t>(decimals), ".");
    return digits;
}

// A text at an exact tie of the count, and the same text nudged by a digit far
// beyond the 19 that the accumulation holds exactly, up or down.
std::vector<std::string> NearTie(std::string tie)
{
    std::vector<std::string> texts{tie};
    if (tie.find('.') == std::string::npos)
        tie += '.';
    for (int zeros = 8; zeros <= 20; zeros += 4)
        texts.push_back(tie + std::string(static_cast<std::size_t>(zeros), '0') + "1");
    std::string below = tie;
    for (std::size_t i = below.size(); i-- > 0;) { // tie - one unit in the last place
        if (below[i] == '.')
            continue;
        if (below[i] != '0') {
            --below[i];
            break;
        }
        below[i] = '9';
    }
    for (int nines = 8; nines <= 20; nines += 4)
        texts.push_back(below + std::string(static_cast<std::size_t>(nines), '9'));
    return texts;
}

// Prints the first texts of a field whose x87 count differs from both
// references (with verbose also those that differ from the 113-bit one),
// trying ties k = 0 to limit - 1.
// A tie text and the text it goes with (the observed reading of a
// calibration, or nothing for the crystal).
struct Tie {
    std::string text;
    std::string partner;
};

void Search(const char* field, int wanted, int limit, const std::function<Tie(int)>& tie,
    const std::function<Reading(const std::string&, const std::string&)>& counts)
{
    int found = 0;
    for (int k = 0; k < limit && found < wanted; ++k) {
        const Tie candidate = tie(k);
        for (const std::string& text : NearTie(candidate.text)) {
            Reading r{};
            try {
                r = counts(text, candidate.partner);
            } catch (const CalcFailure& failure) {
                std::fprintf(stderr, "%s %s: %s\n", field, text.c_str(), failure.text().c_str());
                return;
            }
            const bool both = r.x87 != r.at53 && r.x87 != r.at113;
            if (both || (r.x87 != r.at113 && verbose)) {
                std::printf("%s %s (with %s) x87=%lld at53=%lld at113=%lld%s\n", field, text.c_str(),
                    candidate.partner.c_str(), static_cast<long long>(r.x87), static_cast<long long>(r.at53),
                    static_cast<long long>(r.at113), both ? " (differs from both)" : "");
                if (both && ++found == wanted)
                    break;
            }
        }
    }
}

} // namespace
} // namespace gatecalc

int main(int argc, char** argv)
{
    using namespace gatecalc;
    const int wanted = argc > 1 ? std::atoi(argv[1]) : 2;
    verbose = argc > 2;
    const std::int32_t rowZero = Row(0).CyclesPerMHz; // All LED
    const std::int32_t uhfCycles = Row(1).Uhf->UhfCyclesPerMHz; // VHF_UHF/64, UHF pass

    // Crystal on row 0: 25000 * crystal = k + 1/2 where crystal = (2k + 1) / 50000.
    Search(
        "crystal", wanted, 400000,
        [](int k) {
            return Tie{Decimal(2 * (2 * (100000 + k) + 1), 5), "1"};
        },
        [&](const std::string& text, const std::string&) { return Counts(rowZero, text, "1", "1"); });

    // Calibrations at 4 MHz, observed readings from 1000003 up, expected readings
    // at ties: cycles * 4 * expected / observed = k + 1/2.
    const auto observed = [](int k) { return std::int64_t{1000003} + k / 64; };
    // Row 0: 100000 * e / o = k + 1/2, e = (2k + 1) * o * 5 / 10^6.
    Search(
        "expected", wanted, 2000000,
        [&](int k) {
            return Tie{Decimal((2 * (100000 + k % 64) + 1) * observed(k) * 5, 6), std::to_string(observed(k))};
        },
        [&](const std::string& text, const std::string& partner) { return Counts(rowZero, "4", text, partner); });
    // Row 1, UHF pass: 256000 * e / o = k + 1/2, e = (2k + 1) * o * 1953125 / 10^12.
    Search(
        "expectedU", wanted, 2000000,
        [&](int k) {
            return Tie{Decimal((2 * (256000 + k % 64) + 1) * observed(k) * 1953125, 12), std::to_string(observed(k))};
        },
        [&](const std::string& text, const std::string& partner) { return Counts(uhfCycles, "4", text, partner); });
    return 0;
}
