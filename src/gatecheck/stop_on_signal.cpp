#include "stop_on_signal.h"

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
#include "run_program.h"
#include "scratch_registry.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>
#endif

namespace gatecalc::cli {

#if defined(_WIN32) || defined(__EMSCRIPTEN__)

StopOnSignal::StopOnSignal() = default;

StopOnSignal::~StopOnSignal() = default;

#else

namespace {

constexpr std::array kStopSignals{SIGHUP, SIGINT, SIGTERM};

// Written by the destructor: the watcher ends without a stop.
constexpr unsigned char kNoStop = 0;

// The pipe from the handler to the watcher ([0] read, [1] write), open while
// any handler is installed.
std::array<int, 2> stopPipe{-1, -1};
std::array<struct sigaction, kStopSignals.size()> previousActions{};
std::array<bool, kStopSignals.size()> installed{};

void OnStopSignal(int signal)
{
    const int saved = errno;
    const auto number = static_cast<unsigned char>(signal);
    // The write end does not block: a full pipe holds a stop already.
    const ssize_t ignored = ::write(stopPipe[1], &number, 1);
    static_cast<void>(ignored);
    errno = saved;
}

sigset_t StopSignalSet()
{
    sigset_t set{};
    ::sigemptyset(&set);
    for (const int signal : kStopSignals)
        ::sigaddset(&set, signal);
    return set;
}

[[noreturn]] void DieOf(int signal)
{
    EndRunningPrograms();
    ScratchRegistry::Instance().RemoveAll();
    struct sigaction fallback { };
    fallback.sa_handler = SIG_DFL;
    ::sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    const sigset_t set = StopSignalSet();
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signal);
    // Not reached: the default action of these signals ends the process.
    ::_exit(128 + signal);
}

// The watcher's thread holds the stop signals back, so the handler runs on
// the others' and never while the destructor closes the pipe.
void Watch(int readEnd)
{
    unsigned char number = kNoStop;
    ssize_t got = 0;
    while ((got = ::read(readEnd, &number, 1)) < 0 && errno == EINTR) { }
    if (got == 1 && number != kNoStop)
        DieOf(number);
}

void ClosePipe()
{
    for (int& end : stopPipe) {
        ::close(end);
        end = -1;
    }
}

} // namespace

StopOnSignal::StopOnSignal()
{
    if (::pipe(stopPipe.data()) != 0)
        return;
    for (const int end : stopPipe)
        ::fcntl(end, F_SETFD, FD_CLOEXEC);
    ::fcntl(stopPipe[1], F_SETFL, O_NONBLOCK);
    const sigset_t set = StopSignalSet();
    sigset_t previous{};
    ::pthread_sigmask(SIG_BLOCK, &set, &previous);
    try {
        watcher_ = std::thread(Watch, stopPipe[0]);
    } catch (const std::system_error&) {
    }
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (!watcher_.joinable()) {
        ClosePipe();
        return;
    }
    for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
        struct sigaction& before = previousActions.at(i);
        if (::sigaction(kStopSignals.at(i), nullptr, &before) != 0)
            continue;
        if ((before.sa_flags & SA_SIGINFO) == 0 && before.sa_handler == SIG_IGN)
            continue;
        struct sigaction action { };
        action.sa_handler = OnStopSignal;
        ::sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        installed.at(i) = ::sigaction(kStopSignals.at(i), &action, nullptr) == 0;
    }
}

StopOnSignal::~StopOnSignal()
{
    if (!watcher_.joinable())
        return;
    for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
        if (installed.at(i))
            ::sigaction(kStopSignals.at(i), &previousActions.at(i), nullptr);
        installed.at(i) = false;
    }
    // A stop already in the pipe is read first: the watcher then ends the
    // process, and join does not return.
    const unsigned char noStop = kNoStop;
    while (::write(stopPipe[1], &noStop, 1) < 0 && errno == EINTR) { }
    watcher_.join();
    ClosePipe();
}

#endif

} // namespace gatecalc::cli
