#pragma once

// What the enumeration references need to record each count's first hit in
// one pass without visiting the candidates whose counts are taken already.

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

namespace gatecalc::testing {

// The counts from 0 to a limit not taken yet: the least one at or above a
// count is found in near-constant time (each count points at the next one
// that may be open; the pointers are shortened as they are followed).
class OpenCounts {
public:
    explicit OpenCounts(std::size_t limit)
        : next_(limit + 2)
    {
        std::iota(next_.begin(), next_.end(), std::size_t{0});
    }

    // The least open count at or above count; past the limit when none is.
    std::size_t From(std::size_t count)
    {
        count = std::min(count, next_.size() - 1);
        while (next_[count] != count) {
            next_[count] = next_[next_[count]];
            count = next_[count];
        }
        return count;
    }

    void Take(std::size_t count) { next_[count] = count + 1; }

private:
    std::vector<std::size_t> next_;
};

// For each T1 from 0 to the largest in the table, the least count whose
// T1start is at or above it: a candidate of that T1 may be taken by exactly
// the counts from there on, as T1start never falls as the count grows (which
// this checks on the whole table).
inline std::vector<std::size_t> LeastCountsOfT1(const std::vector<int>& t1Start)
{
    std::vector<std::size_t> least;
    for (std::size_t count = 0; count < t1Start.size(); ++count) {
        if (count > 0 && t1Start[count] < t1Start[count - 1])
            throw std::logic_error("T1start falls at count " + std::to_string(count));
        while (static_cast<int>(least.size()) <= t1Start[count])
            least.push_back(count);
    }
    return least;
}

} // namespace gatecalc::testing
