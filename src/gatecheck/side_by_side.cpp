/*
 * Counts the cores the process may use and spreads numbered jobs over threads that draw the next
 * index from one shared atomic counter, so each job runs once and a slow one holds up only its own
 * thread.
 */
#include "side_by_side.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

namespace gatecalc::cli {

unsigned UsableCores()
{
#if defined(__linux__)
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (::sched_getaffinity(0, sizeof cores, &cores) == 0)
        return std::max(1u, static_cast<unsigned>(CPU_COUNT(&cores)));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

void RunSideBySide(std::size_t count, unsigned workers, const std::function<void(std::size_t)>& job)
{
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next++; i < count; i = next++)
            job(i);
    };
    const std::size_t threads = std::min<std::size_t>(std::max(1u, workers), count);
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread works too; with count 0 no thread starts.
    for (std::size_t i = 1; i < threads; ++i)
        pool.emplace_back(work);
    work();
    // The threads use next and job by reference, so they must end before this returns.
    for (std::thread& thread : pool)
        thread.join();
}

} // namespace gatecalc::cli
