#include "gpsim_output.h"

#include <charconv>

namespace gatecalc::pic::gpsim {

namespace {

constexpr std::string_view kMarkPrefix = "@pic-diff ";

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// The whole of text as a number; nothing when anything else is in it.
template <typename Number> std::optional<Number> Whole(std::string_view text, int base)
{
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The text after "name = " in line, up to the next blank.
std::optional<std::string_view> ValueAfter(std::string_view line, std::string_view name)
{
    const std::size_t at = line.find(name);
    if (at == std::string_view::npos)
        return std::nullopt;
    std::string_view rest = line.substr(at + name.size());
    while (!rest.empty() && rest.front() == ' ')
        rest.remove_prefix(1);
    if (!rest.starts_with("= "))
        return std::nullopt;
    rest.remove_prefix(2);
    return rest.substr(0, rest.find(' '));
}

// "0020:  55 00 -- ..." into files; false when the line is no such row.
bool ReadRow(std::string_view line, Snapshot& snapshot)
{
    const std::size_t colon = line.find(':');
    if (colon != 4)
        return false;
    const std::optional<std::uint32_t> base = Whole<std::uint32_t>(line.substr(0, 4), 16);
    if (!base || *base % 16 != 0 || *base + 16 > kDataAddresses)
        return false;
    // Two blanks after the colon, then " hh" (or " --") sixteen times.
    if (line.substr(colon + 1, 1) != " ")
        return false;
    std::string_view cells = line.substr(colon + 2);
    std::array<std::int16_t, 16> row{};
    for (std::int16_t& cell : row) {
        if (cells.size() < 3 || cells[0] != ' ')
            return false;
        const std::string_view text = cells.substr(1, 2);
        cells.remove_prefix(3);
        if (text == "--") {
            cell = -1;
            continue;
        }
        const std::optional<std::uint8_t> value = Whole<std::uint8_t>(text, 16);
        if (!value)
            return false;
        cell = *value;
    }
    for (std::size_t i = 0; i < row.size(); ++i)
        snapshot.files[*base + i] = row[i];
    // gpsim leaves out rows with nothing implemented, at a bank's end too.
    snapshot.covered = (*base / 0x80 + 1) * 0x80;
    return true;
}

// The dump that starts at lines[at]; the index after its last line, or 0
// when it is not a dump.
std::size_t ReadDump(const std::vector<std::string>& lines, std::size_t at, Snapshot& snapshot, std::string& problem)
{
    snapshot.files.fill(-1);
    if (at >= lines.size() || !Trimmed(lines[at]).starts_with("00 01 02 03")) {
        problem = "no dump header";
        return 0;
    }
    bool trailer = false;
    for (++at; at < lines.size() && !trailer; ++at) {
        const std::string_view line = lines[at];
        if (Trimmed(line).empty() || ReadRow(line, snapshot))
            continue;
        const std::optional<std::string_view> status = ValueAfter(line, "status");
        if (!status || line.find("PC") == std::string_view::npos) {
            problem = "not a row of a dump: " + std::string(line);
            return 0;
        }
        const std::optional<std::uint8_t> value = Whole<std::uint8_t>(*status, 16);
        if (!value) {
            problem = "no STATUS in " + std::string(line);
            return 0;
        }
        snapshot.status = *value;
        trailer = true;
    }
    // Then "W = 0a" and "pc = 0x7", with empty lines between.
    bool haveW = false;
    for (; at < lines.size(); ++at) {
        const std::string_view line = Trimmed(lines[at]);
        if (line.empty())
            continue;
        if (!haveW) {
            const std::optional<std::uint8_t> w
                = line.starts_with("W = ") ? Whole<std::uint8_t>(line.substr(4), 16) : std::nullopt;
            if (!w)
                break;
            snapshot.w = *w;
            haveW = true;
            continue;
        }
        const std::optional<std::uint32_t> pc
            = line.starts_with("pc = 0x") ? Whole<std::uint32_t>(line.substr(7), 16) : std::nullopt;
        if (!pc)
            break;
        snapshot.pc = *pc;
        return at + 1;
    }
    problem = trailer ? "no W and pc after the dump" : "the dump has no end";
    return 0;
}

} // namespace

std::string SnapshotCommands(std::string_view mark)
{
    return "echo " + std::string(kMarkPrefix) + std::string(mark) + "\ncycles\ndump\n";
}

std::optional<std::uint64_t> ReadCycles(std::string_view line)
{
    line = Trimmed(line);
    const std::size_t equals = line.find(" = 0x");
    if (equals == std::string_view::npos)
        return std::nullopt;
    const std::optional<std::uint64_t> hex = Whole<std::uint64_t>(line.substr(equals + 5), 16);
    const std::optional<std::uint64_t> decimal = Whole<std::uint64_t>(line.substr(0, equals), 10);
    if (!hex || !decimal || *hex != *decimal)
        return std::nullopt;
    return decimal;
}

std::map<std::string, Snapshot> ReadSnapshots(
    const std::vector<std::string>& output, std::vector<std::string>& problems)
{
    std::map<std::string, Snapshot> snapshots;
    for (std::size_t at = 0; at < output.size(); ++at) {
        const std::size_t prefix = output[at].find(kMarkPrefix);
        // The echo command's own line has "echo" before the mark when gpsim echoes commands.
        if (prefix == std::string::npos || output[at].find("echo ") != std::string::npos)
            continue;
        const std::string mark(Trimmed(std::string_view(output[at]).substr(prefix + kMarkPrefix.size())));
        Snapshot snapshot;
        std::string problem;
        const std::optional<std::uint64_t> cycles
            = at + 1 < output.size() ? ReadCycles(output[at + 1]) : std::optional<std::uint64_t>{};
        const std::size_t next = cycles ? ReadDump(output, at + 2, snapshot, problem) : 0;
        if (!cycles)
            problem = "no cycle count";
        if (next == 0) {
            problems.push_back("mark " + mark + ": " + problem);
            continue;
        }
        snapshot.cycles = *cycles;
        if (!snapshots.emplace(mark, snapshot).second)
            problems.push_back("mark " + mark + " printed twice");
        at = next - 1;
    }
    return snapshots;
}

} // namespace gatecalc::pic::gpsim
