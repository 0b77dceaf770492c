#pragma once

#include <string>

namespace gatecalc::report {

// The shortest text that reads back as the same double, as std::to_chars
// writes it: 4, 0.1, 1.0001, 1e-05, 5.960464477539063e-08. The digits are
// {fmt}'s (Dragonbox): the fewest that read back, and of those the closest,
// the same on every toolchain, also where the C++ library has no
// floating-point to_chars (emscripten's).
std::string ShortestText(double value);

} // namespace gatecalc::report
