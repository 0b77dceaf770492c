#include "trial_files.h"

#include "output.h"
#include "project.h"

namespace gatecalc::cli {

namespace {

TimingResult AsTiming(const TrialCounters& c)
{
    return {true, static_cast<std::uint8_t>(c.T1), static_cast<std::uint8_t>(c.T2), static_cast<std::uint8_t>(c.T3),
        static_cast<std::uint8_t>(c.T4), static_cast<std::uint8_t>(c.Z)};
}

void WriteConstants(const std::string& name, LabelSet labels, bool withT4, const TrialCounters& counters)
{
    IncludeFile file = OpenConstantsFile(name);
    WriteConstantsAndClose(file, labels, withT4, AsTiming(counters));
}

int CountersOfPass(int row)
{
    return IsLcdRow(row) ? 4 : 3;
}

} // namespace

FormulaKind KindOfRow(int row)
{
    return IsLcdRow(row) ? FormulaKind::Lcd : FormulaKind::Led;
}

std::vector<std::string> CounterSymbols(int row)
{
    std::vector<std::string> symbols;
    const std::vector<std::string> prefixes
        = IsVhfUhfRow(row) ? std::vector<std::string>{"X", "A"} : std::vector<std::string>{""};
    for (const std::string& prefix : prefixes) {
        for (int k = 1; k <= CountersOfPass(row); ++k)
            symbols.push_back(prefix + "T" + std::to_string(k));
    }
    return symbols;
}

int PassOfSymbol(int row, std::size_t index)
{
    return static_cast<int>(index / static_cast<std::size_t>(CountersOfPass(row)));
}

std::vector<TrialCounters> PassCounters(int row, const std::vector<int>& values, int z)
{
    std::vector<TrialCounters> passes(IsVhfUhfRow(row) ? 2 : 1);
    for (std::size_t i = 0; i < values.size(); ++i)
        passes.at(static_cast<std::size_t>(PassOfSymbol(row, i)))
            .SetCounter(static_cast<int>(i % static_cast<std::size_t>(CountersOfPass(row))), values[i]);
    passes[0].Z = z;
    return passes;
}

void WriteTrialFiles(int row, const std::vector<TrialCounters>& passes)
{
    const TrialCounters first = passes.empty() ? TrialCounters{} : passes[0];
    const TrialCounters uhf = passes.size() > 1 ? passes[1] : TrialCounters{};
    WriteIfTable(10.0, row);
    if (IsLcdRow(row)) {
        WriteConstants("t1234lcd.inc", LabelSet::T, true, first);
        WriteNopFile("z4lcd.inc", static_cast<std::uint8_t>(first.Z));
        return;
    }
    const bool vhfUhf = IsVhfUhfRow(row);
    WriteConstants("t1234led.inc", vhfUhf ? LabelSet::XT : LabelSet::T, false, first);
    WriteNopFile("z4led.inc", static_cast<std::uint8_t>(first.Z));
    if (vhfUhf)
        WriteConstants("t123uled.inc", LabelSet::AT, false, uhf);
}

} // namespace gatecalc::cli
