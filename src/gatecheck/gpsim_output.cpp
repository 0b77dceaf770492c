/*
 * Writes the commands that make gpsim print a mark, its pc and its cycle count, and finds the two
 * numbers again in the lines it printed. ReadGpsimStop looks for the mark and counts on the pc and
 * cycles lines following it directly, in the order PrintStopCommands asks for them. The digit
 * finders return an empty view for a line of another shape, which ReadNumber turns into nothing.
 */
#include "gpsim_output.h"

#include <charconv>

namespace gatecalc::cli {

namespace {

constexpr std::string_view kMarkPrefix = "@gatecalc ";

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsHexDigit(char c)
{
    return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// The run of digits at the front of text.
template <typename IsDigitOf> std::string_view LeadingRun(std::string_view text, IsDigitOf isDigit)
{
    std::size_t length = 0;
    while (length < text.size() && isDigit(text[length]))
        ++length;
    return text.substr(0, length);
}

// A number of gpsim's output; nothing when it does not fit.
std::optional<std::uint64_t> ReadNumber(std::string_view digits, int base)
{
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

// The hex digits after the first "pc = 0x" that has any.
std::string_view PcDigits(std::string_view line)
{
    constexpr std::string_view kPc = "pc = 0x";
    // A "pc = 0x" without a hex digit behind it does not end the search: "pc = 0x, pc = 0x41"
    // gives "41".
    for (std::size_t at = line.find(kPc); at != std::string_view::npos; at = line.find(kPc, at + 1)) {
        const std::string_view digits = LeadingRun(line.substr(at + kPc.size()), IsHexDigit);
        if (!digits.empty())
            return digits;
    }
    return {};
}

// The decimal digits of a line that starts "100001 = 0x186A1".
std::string_view CyclesDigits(std::string_view line)
{
    constexpr std::string_view kHex = " = 0x";
    const std::string_view digits = LeadingRun(line, IsDigit);
    const std::string_view rest = line.substr(digits.size());
    // The hex value is not compared with the decimal one, but at least one hex digit must follow,
    // and the size test guards that access: "100001 = 0x" gives nothing.
    if (digits.empty() || !rest.starts_with(kHex) || rest.size() == kHex.size() || !IsHexDigit(rest[kHex.size()]))
        return {};
    return digits;
}

} // namespace

std::string PrintStopCommands(std::string_view mark)
{
    return "echo " + std::string(kMarkPrefix) + std::string(mark) + "\npc\ncycles\n";
}

std::optional<GpsimStop> ReadGpsimStop(const std::vector<std::string>& output, std::string_view mark)
{
    const std::string wanted = std::string(kMarkPrefix) + std::string(mark);
    // Written as i + 2 < size because size() - 2 would wrap around for fewer than two lines.
    for (std::size_t i = 0; i + 2 < output.size(); ++i) {
        std::string_view line = output[i];
        while (!line.empty() && line.back() == ' ')
            line.remove_suffix(1);
        if (!line.ends_with(wanted))
            continue;
        const std::optional<std::uint64_t> pc = ReadNumber(PcDigits(output[i + 1]), 16);
        const std::optional<std::uint64_t> cycles = ReadNumber(CyclesDigits(output[i + 2]), 10);
        if (!pc || !cycles)
            return std::nullopt;
        return GpsimStop{*pc, *cycles};
    }
    return std::nullopt;
}

} // namespace gatecalc::cli
