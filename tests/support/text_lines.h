#pragma once

// A program's text output split into its lines, without their line feeds.

#include <sstream>
#include <string>
#include <vector>

namespace gatecalc::testing {

inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace gatecalc::testing
