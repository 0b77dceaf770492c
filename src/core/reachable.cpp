#include "reachable.h"

#include "search.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace gatecalc {

namespace {

constexpr int kLastT1 = 251;
constexpr int kSegments = 25; // the coarse phase hands over T1start 11, 21, ..., 251

// The three-loop tail 3*T3 + Z takes every count from 3 to 773.
constexpr std::int64_t kLedLeastTail = 3;
constexpr std::int64_t kLedMostTail = 3 * LoopLimit + 8;
constexpr std::int64_t kLedTailCounts = kLedMostTail - kLedLeastTail + 1;

// The four-loop tail 5 + 9*T4 + Z takes every count from 14 to 2308.
constexpr std::int64_t kLcdLeastTail = 5 + 9;
constexpr std::int64_t kLcdMostTail = 5 + 9 * LoopLimit + 8;
constexpr std::int64_t kLcdTailCounts = kLcdMostTail - kLcdLeastTail + 1;

constexpr std::int64_t kNone = -1;

// The least target for which the fine phase reaches this T1. The coarse phase
// hands over T1start = 10j + 11 once the largest count of T1 = 10j - 9 is not
// above the target (the largest counts grow with T1), and T1 from 10j + 2 to
// 10j + 11 is reached exactly from that T1start on.
template <typename Largest> std::int64_t LeastTargetReaching(int t1, Largest largest)
{
    if (t1 <= 11)
        return 0;
    const int j = (t1 - 2) / 10;
    return largest(10 * j - 9);
}

std::int64_t CeilDiv(std::int64_t numerator, std::int64_t denominator)
{
    return numerator <= 0 ? 0 : (numerator + denominator - 1) / denominator;
}

ReachableCycles Figures(std::int64_t min, std::int64_t max, std::int64_t gap)
{
    ReachableCycles figures{static_cast<TargetCount>(min), static_cast<TargetCount>(max), std::nullopt};
    if (gap != kNone)
        figures.Gap = static_cast<TargetCount>(gap);
    return figures;
}

// The counts of one T1 are base + step*T2 + tail: one run when the tails of
// neighbouring T2 meet (step <= 771). The runs of successive T1 start in
// order, so one pass merges them.
ReachableCycles MergedRuns(const LedCoefficients& c, std::int64_t step)
{
    const auto largest = [&c](int t1) { return ThreeLoopCount(c, t1, LoopLimit, LoopLimit, 0); };
    std::int64_t min = kNone;
    std::int64_t end = kNone;
    std::int64_t gap = kNone;
    for (int t1 = 1; t1 <= kLastT1; ++t1) {
        const std::int64_t base = ThreeLoopCount(c, t1, 0, 0, 0);
        const std::int64_t first = std::max(base + step + kLedLeastTail, LeastTargetReaching(t1, largest));
        const std::int64_t last = base + step * LoopLimit + kLedMostTail;
        if (first > last)
            continue;
        if (min == kNone)
            min = first;
        else if (gap == kNone && first > end + 1)
            gap = end + 1;
        end = std::max(end, last);
    }
    return Figures(min, end, gap);
}

// With step > 771 every count lies in a block base + step*T2 + [3, 773], and
// all bases are a multiple of step apart, so blocks either coincide or have
// counts between them that no T1 meets: the first gap follows the first block.
ReachableCycles SeparateBlocks(const LedCoefficients& c, std::int64_t step)
{
    const auto largest = [&c](int t1) { return ThreeLoopCount(c, t1, LoopLimit, LoopLimit, 0); };
    std::int64_t min = kNone;
    std::int64_t firstBlockEnd = kNone;
    std::int64_t max = kNone;
    for (int t1 = 1; t1 <= kLastT1; ++t1) {
        const std::int64_t base = ThreeLoopCount(c, t1, 0, 0, 0);
        const std::int64_t least = LeastTargetReaching(t1, largest);
        const std::int64_t t2 = std::max<std::int64_t>(1, CeilDiv(least - base - kLedMostTail, step));
        if (t2 > LoopLimit)
            continue;
        const std::int64_t first = std::max(least, base + step * t2 + kLedLeastTail);
        if (min == kNone || first < min) {
            min = first;
            firstBlockEnd = base + step * t2 + kLedMostTail;
        }
        max = std::max(max, base + step * LoopLimit + kLedMostTail);
    }
    return Figures(min, max, max > firstBlockEnd ? firstBlockEnd + 1 : kNone);
}

std::int64_t FourLoopLargest(int t1)
{
    return FourLoopCount(t1, LoopLimit, LoopLimit, LoopLimit, 0);
}

// The targets for which the four-loop coarse phase hands over T1start =
// TopT1, from First to Last; past the last segment it overflows.
struct Segment {
    std::int64_t First;
    std::int64_t Last;
    int TopT1;
};

Segment FourLoopSegment(int index)
{
    const int top = 10 * index + 11;
    return {LeastTargetReaching(top, FourLoopLargest), FourLoopLargest(top - 10) - 1, top};
}

// Counts T3*Q + [14, 2308] of one T1 and T2, with Q = T2*(4 + 9*T1) + 4.
std::int64_t FourLoopQ(int t1, int t2)
{
    return std::int64_t{t2} * (4 + 9 * t1) + 4;
}

// Runs of counts of a segment, gathered by where they start: all runs are at
// least kLcdTailCounts long, so runs that start in one bucket of that width
// leave no count between them uncovered, and a gap can only open between
// buckets. Runs that start before the segment only matter up to the end of
// the longest (Reach).
class SegmentRuns {
public:
    explicit SegmentRuns(const Segment& segment)
        : first_(segment.First)
        , least_(static_cast<std::size_t>((segment.Last - segment.First) / kLcdTailCounts + 1),
              std::numeric_limits<std::int64_t>::max())
        , most_(least_.size(), kNone)
    {
    }

    void Add(std::int64_t start, std::int64_t end)
    {
        if (start < first_)
            reach_ = std::max(reach_, end);
        else
            AddInside(start, end);
    }

    // A run that starts in the segment.
    void AddInside(std::int64_t start, std::int64_t end)
    {
        const auto bucket = static_cast<std::size_t>((start - first_) / kLcdTailCounts);
        least_[bucket] = std::min(least_[bucket], start);
        most_[bucket] = std::max(most_[bucket], end);
    }

    std::int64_t Reach() const { return reach_; }
    std::size_t Buckets() const { return least_.size(); }
    bool Empty(std::size_t bucket) const { return most_[bucket] == kNone; }
    std::int64_t LeastStart(std::size_t bucket) const { return least_[bucket]; }
    std::int64_t MostEnd(std::size_t bucket) const { return most_[bucket]; }

private:
    std::int64_t first_;
    std::int64_t reach_ = kNone;
    std::vector<std::int64_t> least_;
    std::vector<std::int64_t> most_;
};

SegmentRuns FourLoopRuns(const Segment& segment)
{
    SegmentRuns runs(segment);
    for (int t1 = 1; t1 <= segment.TopT1; ++t1) {
        for (int t2 = 1; t2 <= LoopLimit; ++t2) {
            const std::int64_t q = FourLoopQ(t1, t2);
            if (q + kLcdLeastTail > segment.Last)
                break;
            if (q <= kLcdTailCounts) { // the blocks of successive T3 meet
                runs.Add(q + kLcdLeastTail, q * LoopLimit + kLcdMostTail);
                continue;
            }
            std::int64_t t3 = std::max<std::int64_t>(1, CeilDiv(segment.First - kLcdLeastTail, q));
            if (t3 > 1)
                runs.Add(std::min<std::int64_t>(t3 - 1, LoopLimit) * q + kLcdLeastTail,
                    std::min<std::int64_t>(t3 - 1, LoopLimit) * q + kLcdMostTail);
            const std::int64_t lastT3 = std::min<std::int64_t>(LoopLimit, (segment.Last - kLcdLeastTail) / q);
            for (std::int64_t start = t3 * q + kLcdLeastTail; t3 <= lastT3; ++t3, start += q)
                runs.AddInside(start, start + kLcdTailCounts - 1);
        }
    }
    return runs;
}

// The largest count met in a segment, kNone for none: for each T1 and T2 the
// last block that starts in time.
std::int64_t LargestMetIn(const Segment& segment)
{
    std::int64_t largest = kNone;
    for (int t1 = 1; t1 <= segment.TopT1; ++t1) {
        for (int t2 = 1; t2 <= LoopLimit; ++t2) {
            const std::int64_t q = FourLoopQ(t1, t2);
            const std::int64_t t3 = std::min<std::int64_t>(LoopLimit, (segment.Last - kLcdLeastTail) / q);
            if (t3 < 1)
                break;
            const std::int64_t met = std::min(segment.Last, t3 * q + kLcdMostTail);
            if (met >= segment.First)
                largest = std::max(largest, met);
        }
    }
    return largest;
}

} // namespace

ReachableCycles ThreeLoopReachable(const LedCoefficients& c)
{
    const std::int64_t step = 3 * std::int64_t{c.OuterFactor};
    return step <= kLedTailCounts ? MergedRuns(c, step) : SeparateBlocks(c, step);
}

ReachableCycles WorkOutFourLoopReachable()
{
    // One sweep up through the segments, each with the T1 values its targets
    // reach, until a count is not met.
    std::int64_t min = kNone;
    std::int64_t covered = kNone; // every count from min to here is met
    std::int64_t gap = kNone;
    for (int index = 0; index < kSegments && gap == kNone; ++index) {
        const Segment segment = FourLoopSegment(index);
        const SegmentRuns runs = FourLoopRuns(segment);
        if (min == kNone && runs.Reach() >= segment.First)
            min = segment.First;
        if (min != kNone)
            covered = std::max(covered, runs.Reach());
        for (std::size_t bucket = 0; bucket < runs.Buckets() && gap == kNone; ++bucket) {
            if (runs.Empty(bucket))
                continue;
            if (min == kNone)
                min = runs.LeastStart(bucket);
            else if (runs.LeastStart(bucket) > covered + 1)
                gap = covered + 1;
            covered = std::max(covered, runs.MostEnd(bucket));
        }
        if (gap == kNone && min != kNone && covered < segment.Last)
            gap = covered + 1;
    }
    if (gap == kNone)
        return Figures(min, FourLoopSegment(kSegments - 1).Last, kNone);
    for (int index = kSegments - 1; index >= 0; --index) {
        const std::int64_t largest = LargestMetIn(FourLoopSegment(index));
        if (largest != kNone)
            return Figures(min, largest, largest > gap ? gap : kNone);
    }
    return Figures(min, gap - 1, kNone);
}

const ReachableCycles& FourLoopReachable()
{
    static const ReachableCycles figures = WorkOutFourLoopReachable();
    return figures;
}

} // namespace gatecalc
