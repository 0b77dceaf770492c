#include "gate_error.h"

#include "natural.h"

#include <limits>
#include <string>

namespace gatecalc {

namespace {

// A positive rational number as numerator and denominator.
struct Fraction {
    Natural Numerator;
    Natural Denominator;
};

// cyclesPerMHz * crystal * ratio exactly, each reading being its digits over
// ten to the power of its decimals.
Fraction ExactCount(std::int32_t cyclesPerMHz, const DecimalReading& crystal, const CalibrationReadings& ratio)
{
    const Natural cycles(cyclesPerMHz > 0 ? static_cast<std::uint64_t>(cyclesPerMHz) : 0);
    Fraction count{cycles * Natural::FromDigits(crystal.Digits), Natural::PowerOfTen(crystal.Decimals)};
    const Natural observed = Natural::FromDigits(ratio.Observed.Digits);
    if (observed.IsZero())
        return count;
    // (expected / 10^e) / (observed / 10^o) = expected * 10^o / (observed * 10^e)
    count.Numerator
        = count.Numerator * Natural::FromDigits(ratio.Expected.Digits) * Natural::PowerOfTen(ratio.Observed.Decimals);
    count.Denominator = count.Denominator * observed * Natural::PowerOfTen(ratio.Expected.Decimals);
    return count;
}

} // namespace

GateError GateErrorOf(
    std::int32_t cyclesPerMHz, const DecimalReading& crystal, const CalibrationReadings& ratio, TargetCount target)
{
    const Fraction exact = ExactCount(cyclesPerMHz, crystal, ratio);
    GateError error{NearestDouble(exact.Numerator, exact.Denominator), std::nullopt};
    if (exact.Numerator.IsZero())
        return error;
    // (target - n / d) / (n / d) = (target * d - n) / n
    const Natural gate = Natural(target) * exact.Denominator;
    const int side = Compare(gate, exact.Numerator);
    if (side == 0) {
        error.Ppm = 0.0;
        return error;
    }
    // |target * d - n| * 10^6, the size of the error in ppm times n.
    const Natural millionths = (side > 0 ? gate - exact.Numerator : exact.Numerator - gate) * Natural(1000000);
    const double ppm = NearestDouble(millionths, exact.Numerator);
    error.Ppm = side > 0 ? ppm : -ppm;
    // A target rounded from the same product is never 2^64 hundredths of a
    // ppm off; were one, it would show as the largest.
    error.PpmHundredths = RoundedQuotient(millionths * Natural(100), exact.Numerator)
                              .value_or(std::numeric_limits<std::uint64_t>::max());
    return error;
}

GateError GateErrorOf(const PassRecord& pass)
{
    return GateErrorOf(pass.CyclesPerMHz, pass.CrystalReading, pass.RatioReadings, pass.Target);
}

std::string PpmText(const GateError& error)
{
    const double ppm = error.Ppm.value_or(0.0);
    const std::uint64_t hundredths = error.PpmHundredths;
    if (hundredths == 0)
        return ppm == 0 ? "0" : "0.00";
    std::string text(1, ppm < 0 ? '-' : '+');
    text += std::to_string(hundredths / 100);
    text += '.';
    text += static_cast<char>('0' + hundredths % 100 / 10);
    text += static_cast<char>('0' + hundredths % 10);
    return text;
}

} // namespace gatecalc
