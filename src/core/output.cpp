#include "output.h"

#include "project.h"

namespace gatecalc {

namespace {

constexpr const char* kCrLf = "\r\n";
constexpr int kCommentWidth = 9;
constexpr int kCommentDecimals = 6;
constexpr int kTableDigits = 6;

double EffectiveIf(double ifMHz, int row)
{
    return DividesIfBy100(row) ? static_cast<double>(Extended(ifMHz) / 100.0) : ifMHz;
}

// Scales a value of 10 or more below 16 by powers of ten, counting them in exponent.
Extended ScaleBelowSixteen(Extended value, int& exponent)
{
    while (value >= 10.0) {
        const int binaryExponent = value.BinaryExponent();
        const int k = ((binaryExponent - 1) * 19728) >> 16; // about log10(2^e2)
        if (k == 0)
            break;
        value /= PowerOfTen(k);
        exponent += k;
    }
    return value;
}

} // namespace

std::uint32_t IfCountFor(double ifMHz, int row)
{
    return RoundToCount(Extended(EffectiveIf(ifMHz, row)) * 100000.0);
}

std::string FormatIfComment(const Extended& value)
{
    // 19 digits of the scaled value: tens, units and 17 decimals.
    int exponent = 0;
    const Extended scaled = ScaleBelowSixteen(value, exponent);
    auto digitValue = static_cast<std::uint64_t>((scaled * 1e17).RoundToInt64().value());
    std::string digits(19, '0');
    for (auto it = digits.rbegin(); it != digits.rend() && digitValue != 0; ++it, digitValue /= 10)
        *it = static_cast<char>('0' + digitValue % 10);

    // Keep the integer digits and six decimals; the next digit rounds, carrying left.
    const std::size_t kept = static_cast<std::size_t>(exponent + 2 + kCommentDecimals);
    const bool roundUp = digits[kept] >= '5';
    digits.resize(kept);
    for (auto it = digits.rbegin(); roundUp && it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            break;
        }
        *it = '0';
    }
    if (digits.front() == '0')
        digits.erase(digits.begin());

    std::string text
        = digits.substr(0, digits.size() - kCommentDecimals) + "." + digits.substr(digits.size() - kCommentDecimals);
    if (text.size() < kCommentWidth)
        text.insert(0, kCommentWidth - text.size(), ' ');
    return text;
}

void WriteIfTable(double ifMHz, int row)
{
    // The failures of the rounding come before the file is opened.
    std::uint32_t count = IfCountFor(ifMHz, row);
    const double effective = EffectiveIf(ifMHz, row);
    const Extended shown = DividesIfBy100(row) ? Extended(effective) * 100.0 : Extended(effective);

    // Hexadecimal digits, least significant first; digits above the sixth are dropped.
    std::string hex(kTableDigits, '0');
    for (int position = 0; position < kTableDigits && count != 0; ++position, count /= 16)
        hex[static_cast<std::size_t>(position)] = "0123456789ABCDEF"[count % 16];

    std::string text = "; IF: " + FormatIfComment(shown) + kCrLf;
    for (int position = kTableDigits - 1; position > 0; position -= 2) {
        text += "           retlw      0";
        text += hex[static_cast<std::size_t>(position)];
        text += hex[static_cast<std::size_t>(position - 1)];
        text += "h";
        text += kCrLf;
    }
    WriteWholeFile("iftable.inc", text);
}

IncludeFile OpenConstantsFile(const std::string& name)
{
    return IncludeFile(name);
}

void WriteConstantsAndClose(IncludeFile& file, LabelSet labels, bool withT4, const TimingResult& result)
{
    const char* prefix = labels == LabelSet::XT ? "X" : labels == LabelSet::AT ? "A" : "";
    const auto line = [prefix](int index, std::uint8_t value) {
        return std::string(prefix) + "T" + std::to_string(index) + "          equ       ." + std::to_string(value)
            + kCrLf;
    };
    std::string text = line(1, result.T1) + line(2, result.T2) + line(3, result.T3);
    if (withT4)
        text += line(4, result.T4);
    file.Write(text);
    file.Close();
}

void WriteNopFile(const std::string& name, std::uint8_t z)
{
    std::string text;
    for (int i = 0; i < z; ++i)
        text += std::string("          nop") + kCrLf;
    WriteWholeFile(name, text);
}

} // namespace gatecalc
