#include "platform/console/sysop_shell.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "platform/console/sysop_terminal.h"

namespace zorvane {
namespace {

// How often a shell is asked whether it has ended where it gives no descriptor to wait on.
constexpr int kAskMs = 250;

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

// The shell's process, waited for through a descriptor that turns readable when it ends, so
// the wait for it is one poll with the caller's line and the signals.
class Child {
  public:
    explicit Child(pid_t pid) : pid_(pid), fd_(static_cast<int>(syscall(SYS_pidfd_open, pid, 0))) {}
    ~Child() {
        if (fd_ >= 0) close(fd_);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    /// -1 where the system has no process descriptors: the shell is then asked after each
    /// wake and every kAskMs.
    int Descriptor() const { return fd_; }
    bool Ended() { return Reap(WNOHANG); }
    /// Ends the shell as a terminal hang-up would (its job group too, when it made one), and
    /// kills what is still there after a second.
    void Stop() {
        if (Ended()) return;
        Signal(SIGHUP);
        Signal(SIGCONT);  // a stopped shell hears its hang-up
        if (fd_ >= 0) {
            pollfd gone{fd_, POLLIN, 0};
            poll(&gone, 1, kStopGraceMs);
        }
        if (!Ended()) {
            Signal(SIGKILL);
            Reap(0);
        }
    }
    /// The exit status as a shell gives it (128 + the signal for a shell killed by one).
    int Status() const {
        if (!reaped_) return -1;
        return WIFEXITED(waited_) ? WEXITSTATUS(waited_) : 128 + WTERMSIG(waited_);
    }

  private:
    static constexpr int kStopGraceMs = 1000;
    void Signal(int sig) const {
        if (getpgid(pid_) == pid_) kill(-pid_, sig);
        kill(pid_, sig);
    }
    bool Reap(int options) {
        if (reaped_) return true;
        for (;;) {
            const pid_t got = waitpid(pid_, &waited_, options);
            if (got == pid_) return reaped_ = true;
            if (got < 0 && errno == EINTR) continue;
            return false;
        }
    }

    pid_t pid_;
    int fd_;
    int waited_ = 0;
    bool reaped_ = false;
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

ShellRun RunSysopShell(SysopTerminal& terminal, const CallWatch& call) {
    const std::string shell = SysopShellPath();
    terminal.Suspend();
    ShellRun run;
    {
        KeyboardSignalsIgnored keepDoorAlive;
        BlockingWhileShellRuns blocking(terminal.Fd());
        const pid_t pid = fork();
        if (pid == 0) ExecShell(terminal.Fd(), shell);
        if (pid > 0) {
            Child child(pid);
            CallWatch watch = call;
            if (child.Descriptor() < 0) {
                watch.askEveryMs =
                    watch.askEveryMs > 0 ? std::min(watch.askEveryMs, kAskMs) : kAskMs;
            }
            while (!child.Ended()) {
                if (call.Ended()) {
                    run.callEnded = true;
                    child.Stop();
                    break;
                }
                const int fds[] = {child.Descriptor()};
                SleepWatchingCall(watch, fds);
            }
            run.status = child.Status();
        }
    }
    terminal.Resume();
    return run;
}

int RunSysopShell(SysopTerminal& terminal) {
    return RunSysopShell(terminal, CallWatch{}).status;
}

}  // namespace zorvane
