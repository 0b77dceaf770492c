// The predivider check and the strict integer conversion on arbitrary bytes,
// each against a plain restatement of its rule, and the two together: a text
// the conversion accepts always passes the check.

#include "require.h"

#include "failure.h"
#include "predivider.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using gatecalc::fuzz::Require;

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsControlOrBlank(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}

bool ExpectedValid(std::string_view text, char decimalSymbol)
{
    const auto first = std::find_if_not(text.begin(), text.end(), IsControlOrBlank);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), IsControlOrBlank).base();
    if (first >= last)
        return false;
    const std::string_view rest(&*first, static_cast<std::size_t>(last - first));
    const auto symbols = std::count(rest.begin(), rest.end(), decimalSymbol);
    return symbols <= 1
        && std::all_of(rest.begin(), rest.end(), [=](char c) { return c == decimalSymbol || IsDigit(c); });
}

// The value the conversion must give, or false where it must fail.
bool ExpectedInteger(std::string_view text, std::int32_t& value)
{
    const std::string_view digits = text.substr(std::min(text.size(), text.find_first_not_of(' ')));
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), IsDigit))
        return false;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return error == std::errc{} && end == digits.data() + digits.size();
}

void CheckConversion(std::string_view text)
{
    std::int32_t expected = 0;
    const bool convertible = ExpectedInteger(text, expected);
    try {
        const std::int32_t value = gatecalc::StrictTextToInteger(text);
        Require(convertible && value == expected, "the conversion accepts blanks then digits up to 2147483647");
        Require(gatecalc::IsValidNumber(text, '.') && gatecalc::IsValidNumber(text, ','),
            "a text the conversion accepts passes the predivider check");
    } catch (const gatecalc::CalcFailure& failure) {
        Require(!convertible, "the conversion rejects only what is not blanks then a 32-bit integer");
        Require(failure.kind() == gatecalc::FailureKind::Conversion
                && failure.text() == "'" + std::string(text) + "' is not a valid integer value",
            "a rejected text is the conversion failure naming the untrimmed text");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The first byte also serves as a regional decimal symbol, so that
    // symbols other than the usual two get their turn (no region uses a digit).
    const char own = size > 0 && !IsDigit(text.front()) ? text.front() : '.';
    for (char symbol : {'.', ',', own}) {
        Require(gatecalc::IsValidNumber(text, symbol) == ExpectedValid(text, symbol),
            "the predivider check is trim codes 0 to 32, then digits and at most one decimal symbol");
    }
    CheckConversion(text);
    return 0;
}
