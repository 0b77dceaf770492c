#pragma once

#include <string>

namespace gatecalc::report {

// The shortest text that reads back as the same double, as std::to_chars
// writes it: 4, 0.1, 1.0001, 1e-05. Where the C++ library has no
// floating-point to_chars (emscripten's), ShortestTextByPrintf.
std::string ShortestText(double value);

// The same text worked out from printf's correctly rounded digits.
std::string ShortestTextByPrintf(double value);

} // namespace gatecalc::report
