#include "search.h"
#include <gtest/gtest.h>
using namespace gatecalc;
TEST(Smoke, Row0) {
  auto r = SearchThreeLoop(100000, Row(0).Led);
  EXPECT_EQ(r, (TimingResult{true, 41, 182, 29, 0, 1}));
  EXPECT_EQ(SearchFourLoop(100000), (TimingResult{true, 11, 4, 235, 248, 3}));
}
