// Runs a command as a child subreaper: a process the command leaves behind,
// such as a helper whose parent has ended, becomes this program's child
// instead of init's, is collected when it ends, and is ended when the command
// has ended: SIGTERM, then SIGKILL for what is left after 5 s, each one named.
// So none is left running, nor as a zombie of an init that collects none.
// SIGTERM, SIGINT and SIGHUP go on to the command, and so do the reaper's
// own end and its parent's. Exits with the command's status.
//   session_reaper COMMAND [ARG...]
#include <sys/prctl.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

volatile std::sig_atomic_t commandPid = 0;

void Forward(int signal)
{
    if (commandPid > 0)
        kill(commandPid, signal);
}

// The running processes whose parent is this one, read from /proc.
std::vector<pid_t> Children()
{
    std::vector<pid_t> children;
    DIR* proc = opendir("/proc");
    if (proc == nullptr)
        return children;
    while (const dirent* entry = readdir(proc)) {
        const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (pid <= 0)
            continue;
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        std::getline(stat, line);
        // pid (comm) state ppid ...; comm may hold blanks and parentheses.
        const std::string::size_type end = line.rfind(')');
        if (end == std::string::npos)
            continue;
        std::istringstream rest(line.substr(end + 1));
        char state = 0;
        pid_t parent = 0;
        rest >> state >> parent;
        if (parent == getpid() && state != 'Z')
            children.push_back(pid);
    }
    closedir(proc);
    return children;
}

std::string Name(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline");
    std::string name;
    std::getline(file, name, '\0');
    return name;
}

// Collects every child that has ended; false once there is none left.
bool CollectEnded()
{
    for (;;) {
        const pid_t pid = waitpid(-1, nullptr, WNOHANG);
        if (pid > 0)
            continue;
        return !(pid < 0 && errno == ECHILD);
    }
}

bool StillChild(pid_t pid)
{
    for (const pid_t child : Children())
        if (child == pid)
            return true;
    return false;
}

// Ends what the command left: SIGTERM, then SIGKILL after 5 s. A process
// ended this way can leave children of its own, which come here in turn.
void EndLeftovers()
{
    while (CollectEnded()) {
        for (const int signal : {SIGTERM, SIGKILL}) {
            const std::vector<pid_t> left = Children();
            for (const pid_t pid : left) {
                std::fprintf(stderr, "session_reaper: %d %s was left running; %s\n", static_cast<int>(pid),
                    Name(pid).c_str(), signal == SIGTERM ? "SIGTERM" : "SIGKILL");
                kill(pid, signal);
            }
            bool ended = false;
            for (int tries = 0; tries < 100 && !ended; ++tries) {
                CollectEnded();
                ended = true;
                for (const pid_t pid : left)
                    ended = ended && !StillChild(pid);
                if (!ended) {
                    const timespec pause{0, 50'000'000};
                    nanosleep(&pause, nullptr);
                }
            }
            if (ended)
                break;
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fputs("usage: session_reaper COMMAND [ARG...]\n", stderr);
        return 2;
    }
    // ctest ending on a signal leaves its tests running: the reaper then ends
    // the command as on SIGTERM.
    if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0 || prctl(PR_SET_PDEATHSIG, SIGTERM) != 0) {
        std::perror("session_reaper: prctl");
        return 2;
    }
    const pid_t reaper = getpid();
    const pid_t command = fork();
    if (command < 0) {
        std::perror("session_reaper: fork");
        return 2;
    }
    if (command == 0) {
        // Killed itself (ctest's timeout), the reaper takes the command with it.
        if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != reaper)
            _exit(127);
        execvp(argv[1], argv + 1);
        std::perror("session_reaper: exec");
        _exit(127);
    }
    commandPid = command;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        std::signal(signal, Forward);

    int status = 0;
    for (;;) {
        const pid_t ended = waitpid(-1, &status, 0);
        if (ended == command)
            break;
        if (ended < 0 && errno != EINTR) {
            std::perror("session_reaper: waitpid");
            return 2;
        }
    }
    commandPid = 0;
    EndLeftovers();
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
