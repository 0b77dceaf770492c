#pragma once

#include <cstdio>
#include <cstdlib>

namespace gatecalc::fuzz {

// A broken property is a finding: say which one and abort, so that libFuzzer
// keeps the input as a crash artifact.
inline void Require(bool holds, const char* property)
{
    if (holds)
        return;
    std::fprintf(stderr, "property violated: %s\n", property);
    std::abort();
}

} // namespace gatecalc::fuzz
