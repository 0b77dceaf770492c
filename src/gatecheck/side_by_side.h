#pragma once

#include <cstddef>
#include <functional>

namespace gatecalc::cli {

// The cores this process may run on (its CPU affinity, so taskset counts),
// at least 1.
unsigned UsableCores();

// Runs job(0) to job(count - 1), at most workers of them at once, each on a
// thread of its own, and returns when all have ended. A job must not throw.
void RunSideBySide(std::size_t count, unsigned workers, const std::function<void(std::size_t)>& job);

} // namespace gatecalc::cli
