#pragma once

#include <thread>

namespace gatecalc::cli {

// While the object lives, SIGINT, SIGTERM and SIGHUP end the run tidily: the
// programs RunProgram started are killed with their process groups and
// reaped, every scratch folder still there is removed, and the process then
// dies of that signal (its default action, raised again), so that a shell
// or make sees a death by the signal. The handler only writes the signal's
// number into a pipe; a thread of the object's own reads it and does the
// rest, whatever the other threads are doing. A signal ignored when the
// object is made (nohup, a background job's SIGINT) stays ignored. One
// object at a time, made before any thread; Windows and WebAssembly start no
// programs, and there it does nothing.
class StopOnSignal {
public:
    StopOnSignal();
    ~StopOnSignal();
    StopOnSignal(const StopOnSignal&) = delete;
    StopOnSignal& operator=(const StopOnSignal&) = delete;

private:
    std::thread watcher_;
};

} // namespace gatecalc::cli
