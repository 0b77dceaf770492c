// Reading where gpsim stopped on arbitrary output: no crash on any line,
// however long, and the stop that the form of gpsim's lines (written below as
// regular expressions) gives, or none; a number past 64 bits is no stop
// rather than a wrapped one.

#include "require.h"

#include "gpsim_output.h"
#include "run_program.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

using gatecalc::cli::GpsimStop;
using gatecalc::fuzz::Require;

namespace {

// std::regex recurses once per character; on longer inputs only the reader
// runs (the seeds hold a line far past it).
constexpr std::size_t kLongestReferenceInput = 2048;

// The lines after "@gatecalc <mark>": "pc = 0x41" and "100001 = 0x000186A1".
// Numbers are read digit by digit, refused once they pass 64 bits.
std::optional<std::uint64_t> Accumulate(const std::string& digits, int base)
{
    std::uint64_t value = 0;
    for (const char c : digits) {
        const int digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        const auto unsignedBase = static_cast<std::uint64_t>(base);
        if (value > (UINT64_MAX - static_cast<std::uint64_t>(digit)) / unsignedBase)
            return std::nullopt;
        value = value * unsignedBase + static_cast<std::uint64_t>(digit);
    }
    return value;
}

std::optional<GpsimStop> ReferenceStop(const std::vector<std::string>& output, std::string_view mark)
{
    static const std::regex pcLine(R"(pc = 0x([0-9A-Fa-f]+))");
    static const std::regex cyclesLine(R"(^(\d+) = 0x[0-9A-Fa-f]+)");
    static const std::regex markLine(R"([\s\S]*@gatecalc (\S*) *)");
    for (std::size_t i = 0; i + 2 < output.size(); ++i) {
        std::smatch found;
        if (!std::regex_match(output[i], found, markLine) || found[1].str() != mark)
            continue;
        std::smatch pc;
        std::smatch cycles;
        if (!std::regex_search(output[i + 1], pc, pcLine) || !std::regex_search(output[i + 2], cycles, cyclesLine))
            return std::nullopt;
        const std::optional<std::uint64_t> pcValue = Accumulate(pc[1].str(), 16);
        const std::optional<std::uint64_t> cyclesValue = Accumulate(cycles[1].str(), 10);
        if (!pcValue || !cyclesValue)
            return std::nullopt;
        return GpsimStop{*pcValue, *cyclesValue};
    }
    return std::nullopt;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> output = gatecalc::cli::OutputLines(text);
    for (const char* mark : {"from", "to"}) {
        const std::optional<GpsimStop> stop = gatecalc::cli::ReadGpsimStop(output, mark);
        if (stop) {
            const std::string cycles = std::to_string(stop->cycles) + " = 0x";
            Require(text.find(cycles) != std::string_view::npos, "the cycle count is in the output as read");
        }
        if (size <= kLongestReferenceInput) {
            const std::optional<GpsimStop> reference = ReferenceStop(output, mark);
            Require(stop.has_value() == reference.has_value(), "a stop is read where the output's form has one");
            Require(!stop || (stop->pc == reference->pc && stop->cycles == reference->cycles),
                "the stop's pc and cycles are the numbers the output has");
        }
    }
    return 0;
}
