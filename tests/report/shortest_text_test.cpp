// The printf route to the shortest text, used where the C++ library has no
// floating-point to_chars, against to_chars itself.

#include "shortest_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv> // __cpp_lib_to_chars
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace gatecalc::report {
namespace {

#if defined(__cpp_lib_to_chars)

TEST(ShortestText, PrintfRouteWritesWhatToCharsWrites)
{
    const double kCases[] = {0.0, -0.0, 4, 0.1, 1.0001, 1e-05, 0.0001, 0.001, 1e+08, 123456789012.0, 1e+22, 1e+23, 0.5,
        20, 4.14798, 2.5e-07, 0.3333333333333333, 1e21, 1e-300, 5e-324, std::numeric_limits<double>::max(),
        std::numeric_limits<double>::min(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), -12.5};
    for (const double value : kCases)
        EXPECT_EQ(ShortestTextByPrintf(value), ShortestText(value)) << ShortestText(value);

    // Random bit patterns cover every exponent; random values of a run's
    // scale (crystals, ratios, gate times) the ones that are printed.
    std::mt19937_64 random(20261216);
    std::uniform_real_distribution<double> scale(1e-6, 1e6);
    for (int i = 0; i < 200000; ++i) {
        const double any = std::bit_cast<double>(random());
        if (!std::isnan(any)) {
            ASSERT_EQ(ShortestTextByPrintf(any), ShortestText(any)) << ShortestText(any);
        }
        const double typical = scale(random);
        ASSERT_EQ(ShortestTextByPrintf(typical), ShortestText(typical)) << ShortestText(typical);
    }
}

#endif

} // namespace
} // namespace gatecalc::report
