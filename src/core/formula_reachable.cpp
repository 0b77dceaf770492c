#include "formula_reachable.h"

#include "formula_search.h"
#include "integer_division.h"
#include "search.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace gatecalc {

namespace {

constexpr int kLastT1 = LastLoopFormulaT1;
constexpr int kMaxZ = 8;
constexpr std::int64_t kWindow = std::int64_t{1} << 22;
// A window narrower than its period has a column for each count: an
// innermost loop of more cycles a turn than this takes windows of this many.
constexpr std::int64_t kMostColumns = std::int64_t{1} << 19;
constexpr std::int64_t kBucket = LoopLimit; // the shortest uncut run: 255 turns of T3 (LED) or T4 (LCD)
constexpr std::int64_t kLargestTarget = std::numeric_limits<std::uint32_t>::max();

struct Run {
    std::int64_t First;
    std::int64_t Last;
};

// The counts met in one window from lo to hi, column by column: count =
// lo + Period*k + column for k in the column's runs, k from 0. An innermost
// loop of at most 9 cycles a turn makes each block of counts one run (Period
// 1, one column); one of P > 9 cycles leaves holes, so each block is 9
// columns of period P, each one run. A window narrower than P has a column
// for each of its counts only.
//
// Every block's run is at least kBucket long unless the window or the least
// target of its T1 cuts it. Runs of that length that start in one bucket of
// kBucket values of k leave no k between them uncovered (nor do runs that
// reach the window's end), so a bucket keeps only its least start and most
// end; runs from the window's start are one run, and no sort is needed but
// for the few runs cut otherwise.
class WindowCounts {
public:
    WindowCounts(std::int64_t period, std::int64_t lo, std::int64_t hi)
        : period_(period)
        , lo_(lo)
        , hi_(hi)
        , columns_(static_cast<std::size_t>(std::min(period, hi - lo + 1)))
    {
        for (std::size_t column = 0; column < columns_.size(); ++column) {
            Column& c = columns_[column];
            c.Last = (hi - lo - static_cast<std::int64_t>(column)) / period;
            c.Buckets.assign(
                static_cast<std::size_t>(c.Last / kBucket + 1), Run{std::numeric_limits<std::int64_t>::max(), -1});
        }
    }

    std::int64_t Period() const { return period_; }
    std::int64_t Lo() const { return lo_; }

    // Counts lo + Period*k + column, k from first to last, inside the window.
    void Add(std::int64_t column, std::int64_t first, std::int64_t last)
    {
        if (column >= static_cast<std::int64_t>(columns_.size()))
            return; // a column of no count in the window
        Column& c = columns_[static_cast<std::size_t>(column)];
        first = std::max<std::int64_t>(first, 0);
        last = std::min(last, c.Last);
        if (first > last)
            return;
        if (first == 0) {
            c.Start = std::max(c.Start, last);
            return;
        }
        if (last - first + 1 < kBucket && last != c.Last) {
            c.Cut.push_back({first, last});
            return;
        }
        Run& bucket = c.Buckets[static_cast<std::size_t>(first / kBucket)];
        bucket.First = std::min(bucket.First, first);
        bucket.Last = std::max(bucket.Last, last);
    }

    // Joins each column's runs in order.
    void Merge()
    {
        for (Column& c : columns_) {
            std::vector<Run> runs;
            if (c.Start >= 0)
                runs.push_back({0, c.Start});
            for (const Run& bucket : c.Buckets)
                if (bucket.Last >= 0)
                    runs.push_back(bucket);
            std::sort(c.Cut.begin(), c.Cut.end(), ByFirst);
            std::vector<Run> all(runs.size() + c.Cut.size());
            std::merge(runs.begin(), runs.end(), c.Cut.begin(), c.Cut.end(), all.begin(), ByFirst);
            c.Runs.clear();
            for (const Run& run : all) {
                if (!c.Runs.empty() && run.First <= c.Runs.back().Last + 1)
                    c.Runs.back().Last = std::max(c.Runs.back().Last, run.Last);
                else
                    c.Runs.push_back(run);
            }
            c.Buckets = {};
            c.Cut = {};
        }
    }

    // The least count met from `from` on in the window, or nullopt.
    std::optional<std::int64_t> FirstMet(std::int64_t from) const
    {
        std::optional<std::int64_t> least;
        ForEachColumn(from, [&](std::int64_t column, std::int64_t k, const std::vector<Run>& runs) {
            const auto run = std::find_if(runs.begin(), runs.end(), [k](const Run& r) { return r.Last >= k; });
            if (run != runs.end())
                Keep(least, lo_ + period_ * std::max(k, run->First) + column);
        });
        return least;
    }

    // The least count not met from `from` on in the window, or nullopt.
    std::optional<std::int64_t> FirstNotMet(std::int64_t from) const
    {
        std::optional<std::int64_t> least;
        ForEachColumn(from, [&](std::int64_t column, std::int64_t k, const std::vector<Run>& runs) {
            for (const Run& run : runs) {
                if (run.Last < k)
                    continue;
                if (run.First > k)
                    break;
                k = run.Last + 1;
            }
            const std::int64_t count = lo_ + period_ * k + column;
            if (count <= hi_)
                Keep(least, count);
        });
        return least;
    }

    // The largest count met in the window, or nullopt.
    std::optional<std::int64_t> LastMet() const
    {
        std::optional<std::int64_t> most;
        for (std::size_t column = 0; column < columns_.size(); ++column)
            if (!columns_[column].Runs.empty()) {
                const std::int64_t count
                    = lo_ + period_ * columns_[column].Runs.back().Last + static_cast<std::int64_t>(column);
                most = most ? std::max(*most, count) : count;
            }
        return most;
    }

private:
    static void Keep(std::optional<std::int64_t>& least, std::int64_t count)
    {
        least = least ? std::min(*least, count) : count;
    }

    template <typename Visit> void ForEachColumn(std::int64_t from, Visit visit) const
    {
        for (std::size_t column = 0; column < columns_.size(); ++column) {
            const auto c = static_cast<std::int64_t>(column);
            visit(c, CeilDiv(from - lo_ - c, period_), columns_[column].Runs);
        }
    }

    static bool ByFirst(const Run& a, const Run& b) { return a.First < b.First; }

    struct Column {
        std::int64_t Last = 0; // the window's last k
        std::int64_t Start = -1; // the most k of the runs from k = 0
        std::vector<Run> Buckets;
        std::vector<Run> Cut;
        std::vector<Run> Runs; // after Merge
    };

    std::int64_t period_;
    std::int64_t lo_;
    std::int64_t hi_;
    std::vector<Column> columns_;
};

// The counts of a formula, gathered window by window. The projects' searches
// try each T1 only for the targets whose coarse phase lets the fine phase
// reach it; a formula of one's own has every T1 for every target.
class FormulaCounts {
public:
    explicit FormulaCounts(const LoopFormula& f)
        : f_(f)
        , led_(f.Kind == FormulaKind::Led)
        , turn_(led_ ? f.Turns.T3 : f.Turns.T4)
    {
        // The LCD coarse phase overflows once the largest count of T1 = 241
        // is not above the target.
        top_ = led_ ? kLargestTarget : std::min(kLargestTarget, Largest(241) - 1);
        const bool coarse = TakesProjectSearch(f);
        for (int t1 = 1; t1 <= kLastT1; ++t1)
            least_[static_cast<std::size_t>(t1)] = !coarse || t1 <= 11 ? 0 : Largest(10 * ((t1 - 2) / 10) - 9);
    }

    // The largest target that does not overflow the coarse phase.
    std::int64_t Top() const { return top_; }

    std::int64_t Period() const { return turn_ <= kMaxZ + 1 ? 1 : turn_; }

    // How many counts a window spans.
    std::int64_t Window() const { return Period() <= kMostColumns ? kWindow : kMostColumns; }

    // No count met lies below this.
    std::int64_t LeastBound() const
    {
        std::int64_t least = std::numeric_limits<std::int64_t>::max();
        for (int t1 = 1; t1 <= kLastT1; ++t1)
            least = std::min(least, std::max(Least(t1), LoopFormulaCount(f_, t1, 1, 1, 1, 0)));
        return least;
    }

    // Every count met from lo to hi.
    WindowCounts Collect(std::int64_t lo, std::int64_t hi) const
    {
        WindowCounts counts(Period(), lo, hi);
        for (int t1 = 1; t1 <= kLastT1; ++t1) {
            // Counts of this T1 only from the least target that reaches it.
            const std::int64_t first = std::max(lo, Least(t1));
            const std::int64_t last = std::min(hi, top_);
            if (first > last)
                continue;
            if (led_)
                CollectLed(t1, first, last, counts);
            else
                CollectLcd(t1, first, last, counts);
        }
        counts.Merge();
        return counts;
    }

private:
    std::int64_t Largest(int t1) const { return LoopFormulaCount(f_, t1, LoopLimit, LoopLimit, LoopLimit, 0); }
    std::int64_t Least(int t1) const { return least_[static_cast<std::size_t>(t1)]; }
    std::int64_t MostTail() const { return turn_ * LoopLimit + kMaxZ; }

    // A block base + turn*T + Z, T from 1 to 255, Z from 0 to 8, from lo to hi.
    void AddBlock(std::int64_t base, std::int64_t lo, std::int64_t hi, WindowCounts& counts) const
    {
        if (counts.Period() == 1) {
            counts.Add(0, std::max(lo, base + turn_) - counts.Lo(), std::min(hi, base + MostTail()) - counts.Lo());
            return;
        }
        // base + turn*T + Z = lo + turn*(q + T + wrap) + column, column = (r + Z) mod turn.
        const std::int64_t q = FloorDiv(base - counts.Lo(), turn_);
        const std::int64_t r = base - counts.Lo() - q * turn_;
        for (std::int64_t z = 0; z <= kMaxZ; ++z) {
            const std::int64_t wrap = r + z >= turn_ ? 1 : 0;
            counts.Add(r + z - wrap * turn_, q + 1 + wrap, q + LoopLimit + wrap);
        }
    }

    // count = rest(T1) + step*T2 + block
    void CollectLed(int t1, std::int64_t lo, std::int64_t hi, WindowCounts& counts) const
    {
        const std::int64_t rest = LoopFormulaCount(f_, t1, 0, 0, 0, 0);
        const std::int64_t step = std::int64_t{f_.Led.OuterFactor} * f_.Turns.T2;
        const std::int64_t firstT2 = std::max<std::int64_t>(1, CeilDiv(lo - rest - MostTail(), step));
        const std::int64_t lastT2 = std::min<std::int64_t>(LoopLimit, FloorDiv(hi - rest - turn_, step));
        for (std::int64_t t2 = firstT2; t2 <= lastT2; ++t2)
            AddBlock(rest + step * t2, lo, hi, counts);
    }

    // count = T3*q + G + block, q = T2*(C + P1*T1) + E
    void CollectLcd(int t1, std::int64_t lo, std::int64_t hi, WindowCounts& counts) const
    {
        const std::int64_t inner = f_.Lcd.InnerOffset + std::int64_t{f_.Turns.T1} * t1;
        const std::int64_t g = f_.Lcd.OuterOffset;
        for (std::int64_t t2 = 1; t2 <= LoopLimit; ++t2) {
            const std::int64_t q = t2 * inner + f_.Lcd.MiddleOffset;
            if (q + g + turn_ > hi)
                break;
            const std::int64_t firstT3 = std::max<std::int64_t>(1, CeilDiv(lo - g - MostTail(), q));
            const std::int64_t lastT3 = std::min<std::int64_t>(LoopLimit, FloorDiv(hi - g - turn_, q));
            for (std::int64_t t3 = firstT3; t3 <= lastT3; ++t3)
                AddBlock(t3 * q + g, lo, hi, counts);
        }
    }

    LoopFormula f_;
    bool led_;
    std::int64_t turn_;
    std::int64_t top_ = 0;
    std::int64_t least_[kLastT1 + 1] = {};
};

// The largest count met, searched down from the top in windows that grow
// (it usually lies near the top, where a small window has few blocks).
std::int64_t LargestMet(const FormulaCounts& counts, std::int64_t least, std::int64_t most)
{
    std::int64_t size = 4096;
    for (std::int64_t hi = most; hi >= least; hi -= size, size = std::min(2 * size, counts.Window()))
        if (const auto met = counts.Collect(std::max(least, hi - size + 1), hi).LastMet())
            return *met;
    return least;
}

} // namespace

ReachableCycles LoopFormulaReachable(const LoopFormula& f)
{
    if (!TakesProjectSearch(f))
        return SweepReachable(f);
    return f.Kind == FormulaKind::Led ? ThreeLoopReachable(f.Led) : FourLoopReachable();
}

ReachableCycles SweepReachable(const LoopFormula& f)
{
    const FormulaCounts counts(f);
    const std::int64_t most = std::min<std::int64_t>(
        counts.Top(), static_cast<std::int64_t>(LargestLoopFormulaCount(f).value_or(kLargestTarget)));
    std::optional<std::int64_t> min;
    std::optional<std::int64_t> gap;
    for (std::int64_t lo = counts.LeastBound(); lo <= most && !gap; lo += counts.Window()) {
        const WindowCounts window = counts.Collect(lo, std::min(most, lo + counts.Window() - 1));
        if (!min)
            min = window.FirstMet(lo);
        if (min)
            gap = window.FirstNotMet(std::max(lo, *min));
    }
    ReachableCycles figures;
    if (!min)
        return figures;
    const std::int64_t max = LargestMet(counts, *min, most);
    figures.Min = static_cast<TargetCount>(*min);
    figures.Max = static_cast<TargetCount>(max);
    if (gap && *gap <= max)
        figures.Gap = static_cast<TargetCount>(*gap);
    return figures;
}

} // namespace gatecalc
