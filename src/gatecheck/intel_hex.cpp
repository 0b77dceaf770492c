#include "intel_hex.h"

#include <cstdint>
#include <map>
#include <vector>

namespace gatecalc::cli {

namespace {

constexpr std::uint32_t kProgramEnd = 0x2000; // words: the 13-bit program counter's reach

std::optional<std::vector<std::uint8_t>> HexBytes(std::string_view digits)
{
    if (digits.size() % 2 != 0)
        return std::nullopt;
    std::vector<std::uint8_t> bytes;
    const auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        const int high = nibble(digits[i]);
        const int low = nibble(digits[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return bytes;
}

} // namespace

std::optional<pic::Program> ReadIntelHex(std::string_view text, std::string& failure)
{
    std::map<std::uint32_t, std::uint8_t> bytes;
    std::uint32_t upper = 0;
    bool ended = false;
    std::size_t lineNumber = 0;
    while (!text.empty() && !ended) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty())
            continue;
        const auto record = line.front() == ':' ? HexBytes(line.substr(1)) : std::nullopt;
        if (!record || record->size() < 5 || record->size() != static_cast<std::size_t>((*record)[0]) + 5) {
            failure = "line " + std::to_string(lineNumber) + " is not an Intel HEX record";
            return std::nullopt;
        }
        std::uint8_t sum = 0;
        for (const std::uint8_t byte : *record)
            sum = static_cast<std::uint8_t>(sum + byte);
        if (sum != 0) {
            failure = "line " + std::to_string(lineNumber) + " has a wrong checksum";
            return std::nullopt;
        }
        const std::uint32_t address = static_cast<std::uint32_t>((*record)[1] << 8 | (*record)[2]);
        const std::uint8_t type = (*record)[3];
        const std::size_t count = (*record)[0];
        if (type == 0x00) {
            for (std::size_t i = 0; i < count; ++i)
                bytes[(upper << 16) + address + static_cast<std::uint32_t>(i)] = (*record)[4 + i];
        } else if (type == 0x01) {
            ended = true;
        } else if (type == 0x04 && count == 2) {
            upper = static_cast<std::uint32_t>((*record)[4] << 8 | (*record)[5]);
        } else if (type != 0x02 && type != 0x03 && type != 0x05) {
            failure = "line " + std::to_string(lineNumber) + " has a record of unknown type";
            return std::nullopt;
        }
    }
    if (!ended) {
        failure = "it has no end record (a truncated file?)";
        return std::nullopt;
    }
    pic::Program program;
    const auto word = [&bytes](std::uint32_t address) -> std::optional<std::uint16_t> {
        const auto low = bytes.find(2 * address);
        const auto high = bytes.find(2 * address + 1);
        if (low == bytes.end() && high == bytes.end())
            return std::nullopt;
        const std::uint8_t lowByte = low == bytes.end() ? 0xFF : low->second;
        const std::uint8_t highByte = high == bytes.end() ? 0x3F : high->second;
        return static_cast<std::uint16_t>((highByte << 8 | lowByte) & 0x3FFF);
    };
    for (const auto& [address, value] : bytes) {
        const std::uint32_t wordAddress = address / 2;
        if (wordAddress >= kProgramEnd)
            break;
        if (program.words.size() <= wordAddress)
            program.words.resize(wordAddress + 1, pic::kErasedWord);
        program.words[wordAddress] = *word(wordAddress);
        (void)value;
    }
    program.config = word(pic::kConfigAddress);
    return program;
}

} // namespace gatecalc::cli
