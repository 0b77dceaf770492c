// The lenient reading of the real-valued fields on arbitrary bytes: texts of
// up to 255 bytes always read as a finite value of zero or more, close to what
// a correctly rounding conversion makes of the same digits; longer texts are
// the range-check failure.

#include "require.h"

#include "failure.h"
#include "lines.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using gatecalc::fuzz::Require;

namespace {

constexpr std::size_t kMaxFieldLength = 255;

bool IsNumberChar(char c)
{
    return c == '.' || (c >= '0' && c <= '9');
}

template <typename Call> void RequireRangeCheck(Call call)
{
    try {
        call();
    } catch (const gatecalc::CalcFailure& failure) {
        Require(failure.kind() == gatecalc::FailureKind::RangeCheck && failure.text() == "Range check error",
            "a text over 255 bytes fails with \"Range check error\"");
        return;
    }
    Require(false, "a text over 255 bytes is not read");
}

// Equal, or neighbours: the reading accumulates in extended precision and
// may differ from a correctly rounded conversion in the last bit.
bool WithinOneUlp(double value, double reference)
{
    return value == reference || value == std::nextafter(reference, HUGE_VAL)
        || value == std::nextafter(reference, -HUGE_VAL);
}

void CheckCleaned(std::string_view text, const std::string& cleaned)
{
    std::string kept;
    std::copy_if(text.begin(), text.end(), std::back_inserter(kept), IsNumberChar);
    if (kept.empty()) {
        Require(cleaned == " ", "a text without digits or points cleans to one blank");
        return;
    }
    const std::string expected = kept.front() == '.' ? "0" + kept : kept;
    Require(cleaned == expected, "cleaning keeps digits and points in order, a leading point gets a 0");
}

// What the cleaned digits should read as, by the C library's conversion: the
// decimal number, or with a second point all digits before it as one integer.
double ReferenceValue(const std::string& cleaned, bool& exact)
{
    const std::size_t first = cleaned.find('.');
    const std::size_t second = first == std::string::npos ? first : cleaned.find('.', first + 1);
    std::string number = cleaned.substr(0, second);
    if (second != std::string::npos)
        number.erase(first, 1);

    // An integer of at most 19 significant digits is exact in extended
    // precision and rounds once to double, so it must match exactly.
    const std::size_t significant = number.size() - std::min(number.size(), number.find_first_not_of('0'));
    exact = number.find('.') == std::string::npos && significant <= 19;
    return std::strtod(number.c_str(), nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (size > kMaxFieldLength) {
        RequireRangeCheck([text] { (void)gatecalc::CleanNumberText(text); });
        RequireRangeCheck([text] { (void)gatecalc::TextToNumber(text); });
        return 0;
    }

    // Neither may fail here: an escaping CalcFailure terminates the target.
    const std::string cleaned = gatecalc::CleanNumberText(text);
    const double value = gatecalc::TextToNumber(text);
    CheckCleaned(text, cleaned);
    Require(std::isfinite(value) && value >= 0.0, "a field reads as a finite value of zero or more");

    if (cleaned == " ") {
        Require(value == 0.0, "a text without digits reads as 0");
        return 0;
    }
    bool exact = false;
    const double reference = ReferenceValue(cleaned, exact);
    Require(exact ? value == reference : WithinOneUlp(value, reference),
        "a field reads as its decimal number (or the digits before a second point)");

    // Reading depends on nothing but the digits and points.
    if (cleaned.size() <= kMaxFieldLength)
        Require(gatecalc::TextToNumber(cleaned) == value, "a cleaned text reads as the text it came from");
    return 0;
}
