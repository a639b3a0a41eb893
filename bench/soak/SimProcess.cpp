#include "SimProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;  // the environment the simulator inherits

namespace soak {

SimProcess::~SimProcess() {
    StopAndWait(2000);
}

bool SimProcess::Start(const std::vector<std::string>& arguments) {
    if (pid_ > 0) return false;
    std::vector<std::string> words{program_, "--link", link_};
    words.insert(words.end(), model_.begin(), model_.end());
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    // Opened here, handed over in the child, closed here at once. Spawned
    // rather than forked: a fork copies this process's page tables and
    // leaves the window's backing store copy-on-write, so the next repaint
    // faults on every page; the stall meter would count both as the
    // window's own CPU.
    const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null < 0) return false;
    const int log = ::open(log_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, null, 0);
    ::posix_spawn_file_actions_adddup2(&actions, null, 1);
    ::posix_spawn_file_actions_adddup2(&actions, log >= 0 ? log : null, 2);
    ::posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = -1;
    const int failed = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(null);
    if (log >= 0) ::close(log);
    if (failed != 0) return false;
    pid_ = pid;
    return true;
}

bool SimProcess::Serving() const {
    return pid_ > 0 && ::access(link_.c_str(), F_OK) == 0;
}

void SimProcess::Stop() {
    if (pid_ > 0) ::kill(pid_, SIGTERM);
}

bool SimProcess::Reap() {
    if (pid_ <= 0) return true;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return true;
    }
    return false;
}

void SimProcess::StopAndWait(int graceMs) {
    if (pid_ <= 0) return;
    Stop();
    for (int waited = 0; waited < graceMs; waited += 10) {
        if (Reap()) return;
        const timespec tenMs{0, 10'000'000};
        ::nanosleep(&tenMs, nullptr);
    }
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
}

}  // namespace soak
