#include "platform/console/sysop_shell.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/console/sysop_terminal.h"

namespace zorvane {
namespace {

// Keeps the door alive while the SysOp presses Ctrl-C or Ctrl-\ in the shell, which share the
// terminal's foreground process group with the door.
class KeyboardSignalsIgnored {
  public:
    KeyboardSignalsIgnored() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGINT, &ignore, &savedInt_);
        sigaction(SIGQUIT, &ignore, &savedQuit_);
    }
    ~KeyboardSignalsIgnored() {
        sigaction(SIGINT, &savedInt_, nullptr);
        sigaction(SIGQUIT, &savedQuit_, nullptr);
    }
    KeyboardSignalsIgnored(const KeyboardSignalsIgnored&) = delete;
    KeyboardSignalsIgnored& operator=(const KeyboardSignalsIgnored&) = delete;

  private:
    struct sigaction savedInt_ {};
    struct sigaction savedQuit_ {};
};

// The shell reads the terminal with ordinary blocking reads.
class BlockingWhileShellRuns {
  public:
    explicit BlockingWhileShellRuns(int fd) : fd_(fd), flags_(fcntl(fd, F_GETFL)) {
        if (flags_ >= 0) fcntl(fd_, F_SETFL, flags_ & ~O_NONBLOCK);
    }
    ~BlockingWhileShellRuns() {
        if (flags_ >= 0) fcntl(fd_, F_SETFL, flags_);
    }
    BlockingWhileShellRuns(const BlockingWhileShellRuns&) = delete;
    BlockingWhileShellRuns& operator=(const BlockingWhileShellRuns&) = delete;

  private:
    int fd_;
    int flags_;
};

[[noreturn]] void ExecShell(int terminalFd, const std::string& shell) {
    signal(SIGINT, SIG_DFL);
    signal(SIGQUIT, SIG_DFL);
    signal(SIGPIPE, SIG_DFL);
    dup2(terminalFd, STDIN_FILENO);
    dup2(terminalFd, STDOUT_FILENO);
    dup2(terminalFd, STDERR_FILENO);
    // The shell gets the SysOp's terminal and nothing else: not the caller's line, not the
    // door's files.
    close_range(3, ~0U, 0);
    execl(shell.c_str(), shell.c_str(), static_cast<char*>(nullptr));
    _exit(127);
}

}  // namespace

std::string SysopShellPath() {
    const char* shell = std::getenv("SHELL");
    return shell != nullptr && *shell != '\0' ? shell : "/bin/sh";
}

int RunSysopShell(SysopTerminal& terminal) {
    const std::string shell = SysopShellPath();
    terminal.Suspend();
    int status = -1;
    {
        KeyboardSignalsIgnored keepDoorAlive;
        BlockingWhileShellRuns blocking(terminal.Fd());
        const pid_t pid = fork();
        if (pid == 0) ExecShell(terminal.Fd(), shell);
        if (pid > 0) {
            int waited = 0;
            while (waitpid(pid, &waited, 0) < 0 && errno == EINTR) {
            }
            status = WIFEXITED(waited) ? WEXITSTATUS(waited) : 128 + WTERMSIG(waited);
        }
    }
    terminal.Resume();
    return status;
}

}  // namespace zorvane
