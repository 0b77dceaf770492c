#include "proven_measure.h"

#include "counter_proof.h"
#include "counter_words.h"
#include "failure.h"
#include "project.h"
#include "scratch_folder.h"
#include "side_by_side.h"
#include "simulated_gate.h"
#include "trial_files.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace gatecalc::cli {

namespace {

namespace fs = std::filesystem;

constexpr int kProofValue = 3; // every counter's value in the proof's runs: each loop turns at least twice
constexpr int kLargestZ = 8;

struct Build {
    std::vector<int> Values;
    int Z = 0;
    fs::path Folder;
    Assembly Made;
};

// "3*T1*T2 + 5"
std::string PolynomialText(const CountPolynomial& count)
{
    std::string text;
    for (unsigned mask = 16; mask-- > 0;) {
        const std::int64_t term = count.Terms.at(mask);
        if (term == 0)
            continue;
        std::string factors;
        for (int k = 0; k < 4; ++k) {
            if ((mask >> k) & 1)
                factors += "*" + CounterName(k);
        }
        const std::string magnitude = std::to_string(term < 0 ? -term : term);
        const std::string written
            = mask == 0 ? magnitude : (term == 1 || term == -1 ? factors.substr(1) : magnitude + factors);
        text += text.empty() ? (term < 0 ? "-" : "") + written : (term < 0 ? " - " : " + ") + written;
    }
    return text.empty() ? "0" : text;
}

class MeasureProver {
public:
    explicit MeasureProver(const MeasureRequest& request)
        : request_(request)
        , kind_(KindOfRow(request.Row))
        , symbols_(CounterSymbols(request.Row))
    {
    }

    MeasureResult Run()
    {
        const GateTools tools = FindGateTools("--measure", Simulator::Gatecalc);
        if (!tools.failure.empty())
            return Fail(MeasureStatus::CheckFailed, tools.failure);
        const ScratchFolder scratch("gatecalc-measure-");
        if (scratch.Path().empty())
            return Fail(MeasureStatus::CheckFailed, "no scratch folder for the trials: " + scratch.Failure());
        std::string failure;
        map_ = FirmwareMap(request_.Firmware, failure);
        if (map_ == nullptr)
            return Fail(MeasureStatus::CheckFailed, failure);

        // One build for each Z with the proof's values, and three with others:
        // the program must differ from the first in the counter words alone,
        // as their expressions say, however the counters go (all at either
        // end of the range, and each its own value scattered over it).
        const std::vector<int> proofValues(symbols_.size(), kProofValue);
        for (int z = 0; z <= kLargestZ; ++z)
            builds_.push_back({proofValues, z, scratch.Path() / ("z" + std::to_string(z)), {}});
        std::vector<std::vector<int>> others(3);
        for (std::size_t i = 0; i < symbols_.size(); ++i) {
            others[0].push_back(1);
            others[1].push_back(255);
            others[2].push_back(static_cast<int>((16 + 112 * i) % 255) + 1);
        }
        for (std::size_t k = 0; k < others.size(); ++k)
            builds_.push_back({others[k], 0, scratch.Path() / ("other" + std::to_string(k)), {}});
        if (!WriteFiles(failure))
            return Fail(MeasureStatus::CheckFailed, failure);
        // All at once; a firmware that does not assemble is reported from the first.
        if (!Assemble(tools, builds_.size(), failure))
            return Fail(MeasureStatus::CheckFailed, failure);
        for (const GateLabels& gate : request_.Gates) {
            const std::string problem = GateLabelProblem(builds_[0].Made.listing, gate);
            if (!problem.empty())
                return Fail(MeasureStatus::CheckFailed, problem);
        }

        // Each Z's build proven and fitted side by side; then read in order,
        // so that the first failure is the one a run in order would meet.
        std::vector<Analysis> analyses(kLargestZ + 1);
        const unsigned workers = request_.Workers != 0 ? request_.Workers : UsableCores();
        RunSideBySide(analyses.size(), workers, [&](std::size_t z) { analyses[z] = Analyse(builds_[z]); });
        MeasureResult result;
        std::vector<CountPolynomial> counts;
        std::vector<int> trials(request_.Gates.size(), 0);
        const std::string firmware = request_.Firmware.firmware.string() + ": ";
        for (std::size_t z = 0; z <= kLargestZ; ++z) {
            const Analysis& analysis = analyses[z];
            if (!analysis.WordsFailure.empty())
                return Fail(MeasureStatus::NotOfForm, firmware + analysis.WordsFailure);
            for (std::size_t other = kLargestZ + 1; z == 0 && other < builds_.size(); ++other) {
                const std::string changed = CheckCounterWords(analysis.Words, builds_[other].Values, Words(builds_[z]),
                    Words(builds_[other]), builds_[z].Made.listing, symbols_);
                if (!changed.empty())
                    return Fail(MeasureStatus::NotOfForm, firmware + changed);
            }
            for (std::size_t pass = 0; pass < request_.Gates.size(); ++pass) {
                if (pass >= analysis.Counts.size())
                    return Fail(z == 0 && analysis.Status == MeasureStatus::CheckFailed ? MeasureStatus::CheckFailed
                                                                                        : MeasureStatus::NotOfForm,
                        analysis.Failure + (z == 0 ? "" : " (with Z = " + std::to_string(z) + ")"));
                trials[pass] += 1 + static_cast<int>(FitTrials(kind_, false).size());
                if (z == 0) {
                    counts.push_back(analysis.Counts[pass]);
                    continue;
                }
                const std::string zProblem = ZProblem(pass, counts[pass], analysis.Counts[pass], static_cast<int>(z));
                if (!zProblem.empty())
                    return Fail(MeasureStatus::NotOfForm, zProblem);
            }
        }
        for (std::size_t pass = 0; pass < counts.size(); ++pass) {
            const FormulaReading reading = ReadFormula(counts[pass], request_.References.at(pass));
            if (!reading.Formula)
                return Fail(MeasureStatus::NotOfForm, GateName(request_.Gates[pass]) + ": " + reading.Problem);
            // A formula is printed only where --formula can search it.
            const std::string refusal = SearchRefusal(*reading.Formula);
            if (!refusal.empty())
                return Fail(MeasureStatus::NotOfForm,
                    GateName(request_.Gates[pass]) + ": the count is proven as " + LoopFormulaText(*reading.Formula)
                        + ", but the search cannot take it: " + refusal);
            result.Passes.push_back({request_.Gates[pass], pass == 1, *reading.Formula, trials[pass], true,
                static_cast<int>(builds_.size())});
        }
        result.Status = MeasureStatus::Measured;
        return result;
    }

private:
    MeasureResult Fail(MeasureStatus status, const std::string& failure) const
    {
        MeasureResult result;
        result.Status = status;
        result.Failure = failure;
        return result;
    }

    static std::map<std::uint32_t, std::uint16_t> Words(const Build& build)
    {
        std::map<std::uint32_t, std::uint16_t> words;
        const std::vector<std::uint16_t>& program = build.Made.program->words;
        for (std::size_t address = 0; address < program.size(); ++address)
            words[static_cast<std::uint32_t>(address)] = program[address];
        return words;
    }

    // The writers write into the current directory: one build after another.
    bool WriteFiles(std::string& failure)
    {
        const fs::path start = fs::current_path();
        for (const Build& build : builds_) {
            std::error_code error;
            fs::create_directory(build.Folder, error);
            if (!error)
                fs::current_path(build.Folder, error);
            if (error) {
                failure = build.Folder.string() + ": " + error.message();
                fs::current_path(start, error);
                return false;
            }
            try {
                WriteTrialFiles(request_.Row, PassCounters(request_.Row, build.Values, build.Z));
            } catch (const CalcFailure& written) {
                failure = "cannot write the trial's include files in " + build.Folder.string() + ": "
                    + FailureMessageText(written.text());
            }
            fs::current_path(start, error);
            if (!failure.empty())
                return false;
        }
        return true;
    }

    bool Assemble(const GateTools& tools, std::size_t end, std::string& failure)
    {
        const unsigned workers = request_.Workers != 0 ? request_.Workers : UsableCores();
        RunSideBySide(end, workers, [&](std::size_t i) {
            Build& build = builds_[i];
            AssembleRequest assemble = request_.Firmware;
            assemble.includeFolders = {build.Folder};
            assemble.listEverything = true;
            build.Made = cli::Assemble(tools.gpasm, assemble, build.Folder);
        });
        const std::string name = request_.Firmware.firmware.string();
        for (std::size_t i = 0; i < end; ++i) {
            const Assembly& made = builds_[i].Made;
            failure = made.Succeeded() ? ListingProblem(made, name) : AssemblyFailure(made, name);
            if (!failure.empty())
                return false;
        }
        return true;
    }

    std::uint32_t OwnCounters(std::size_t pass) const
    {
        std::uint32_t own = 0;
        for (std::size_t i = 0; i < symbols_.size(); ++i) {
            if (PassOfSymbol(request_.Row, i) == static_cast<int>(pass))
                own |= 1u << i;
        }
        return own;
    }

    // What one build shows: its counter words, and for each pass the count
    // proven and fitted, up to the first failure.
    struct Analysis {
        std::string WordsFailure;
        std::vector<CounterWord> Words;
        std::vector<CountPolynomial> Counts;
        std::string Failure; // of the pass after the last of Counts
        MeasureStatus Status = MeasureStatus::NotOfForm;
    };

    Analysis Analyse(const Build& build) const
    {
        Analysis analysis;
        CounterWords words = FindCounterWords(build.Made.listing, symbols_, build.Values);
        analysis.WordsFailure = std::move(words.Failure);
        analysis.Words = std::move(words.Words);
        for (std::size_t pass = 0; analysis.WordsFailure.empty() && pass < request_.Gates.size(); ++pass) {
            std::optional<CountPolynomial> count
                = ProveAndFit(build, analysis.Words, pass, analysis.Failure, analysis.Status);
            if (!count)
                break;
            analysis.Counts.push_back(*count);
        }
        return analysis;
    }

    // The proof in build's program, then the fit from the corners; nullopt
    // with failure and status when either does not hold.
    std::optional<CountPolynomial> ProveAndFit(const Build& build, const std::vector<CounterWord>& words,
        std::size_t pass, std::string& failure, MeasureStatus& status) const
    {
        const GateLabels& gate = request_.Gates[pass];
        const Listing& listing = build.Made.listing;
        // Counted first at full speed: a label never reached is found in
        // seconds, and the proof's slower run then ends where the gate does.
        const SimulatedGate counted = CountGate(*map_, *build.Made.program, listing, gate, request_.CycleBound);
        if (!counted.Cycles) {
            status = MeasureStatus::CheckFailed;
            failure = counted.Failure;
            return std::nullopt;
        }
        GateProofRequest proof;
        proof.Map = map_;
        proof.Program = &*build.Made.program;
        proof.Source = &listing;
        proof.Names = symbols_;
        proof.Values = build.Values;
        proof.Words = words;
        proof.OwnCounters = OwnCounters(pass);
        proof.From = gate.from;
        proof.To = gate.to;
        proof.FromAddress = static_cast<std::uint16_t>(listing.symbols.at(gate.from));
        proof.ToAddress = static_cast<std::uint16_t>(listing.symbols.at(gate.to));
        proof.CycleBound = counted.End + 1;
        const GateProof proven = ProveGate(proof);
        if (proven.Outcome != ProofOutcome::Proven) {
            status
                = proven.Outcome == ProofOutcome::CheckFailed ? MeasureStatus::CheckFailed : MeasureStatus::NotOfForm;
            failure = proven.Failure;
            return std::nullopt;
        }
        status = MeasureStatus::NotOfForm;
        std::vector<std::uint64_t> cycles;
        for (const TrialCounters& corner : FitTrials(kind_, false)) {
            std::vector<int> values = build.Values;
            for (std::size_t i = 0; i < symbols_.size(); ++i) {
                if (PassOfSymbol(request_.Row, i) == static_cast<int>(pass))
                    values[i] = corner.Counter(static_cast<int>(i % static_cast<std::size_t>(LoopCounters(kind_))));
            }
            pic::Program program = *build.Made.program;
            for (const CounterWord& word : words) {
                std::uint16_t& patched = program.words.at(word.Address);
                patched = static_cast<std::uint16_t>(
                    (patched & 0x3F00) | word.Literal(values.at(static_cast<std::size_t>(word.Counter))));
            }
            const SimulatedGate atCorner = CountGate(*map_, program, listing, gate, request_.CycleBound);
            if (!atCorner.Cycles) {
                failure = atCorner.Failure + " (trial " + CountersText(kind_, corner) + ")";
                return std::nullopt;
            }
            cycles.push_back(*atCorner.Cycles);
        }
        std::optional<CountPolynomial> count = FitPolynomial(kind_, false, cycles);
        if (count)
            count->PerZ = 1;
        // The proof's own run must agree with the fit at its values.
        TrialCounters proved;
        for (std::size_t i = 0; i < symbols_.size(); ++i) {
            if (PassOfSymbol(request_.Row, i) == static_cast<int>(pass))
                proved.SetCounter(static_cast<int>(i % static_cast<std::size_t>(LoopCounters(kind_))), build.Values[i]);
        }
        if (count && count->Count(proved) != static_cast<std::int64_t>(proven.Cycles)) {
            failure = GateName(gate) + ": the gate's count with the counters at " + std::to_string(kProofValue) + " is "
                + std::to_string(proven.Cycles) + " cycles, the fitted count " + std::to_string(count->Count(proved));
            return std::nullopt;
        }
        return count;
    }

    // The count with z nops of the Z file must be the count without them
    // plus z cycles (the first pass), or the same (the UHF pass).
    std::string ZProblem(std::size_t pass, const CountPolynomial& zero, const CountPolynomial& withZ, int z) const
    {
        CountPolynomial added;
        added.Kind = kind_;
        for (std::size_t mask = 0; mask < added.Terms.size(); ++mask)
            added.Terms[mask] = withZ.Terms[mask] - zero.Terms[mask];
        CountPolynomial expected;
        expected.Kind = kind_;
        expected.Terms[0] = pass == 0 ? z : 0;
        if (added.Terms == expected.Terms)
            return {};
        const std::string gate = GateName(request_.Gates[pass]) + ": ";
        if (pass != 0)
            return gate + "Z: the gate's count changes with the first pass's Z: by " + PolynomialText(added)
                + " cycles with Z = " + std::to_string(z);
        return gate + "Z: the nops of the Z file do not each run once in the gate: " + std::to_string(z) + " nop"
            + (z == 1 ? " adds " : "s add ") + PolynomialText(added) + " cycles, not " + std::to_string(z)
            + (std::any_of(added.Terms.begin() + 1, added.Terms.end(), [](std::int64_t t) { return t != 0; })
                    ? " (are they inside a loop?)"
                    : "");
    }

    const MeasureRequest& request_;
    FormulaKind kind_;
    std::vector<std::string> symbols_;
    const pic::ProcessorMap* map_ = nullptr;
    std::vector<Build> builds_;
};

} // namespace

MeasureResult ProveFormulas(const MeasureRequest& request)
{
    MeasureProver prover(request);
    return prover.Run();
}

} // namespace gatecalc::cli
