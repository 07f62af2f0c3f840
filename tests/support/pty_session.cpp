/*
 * Starts a program on a new pty and keeps an emulated screen of what it writes. Pump is the one
 * place that reads the pty, and the waits call it in short slices between looks at their
 * condition, so the screen stands still when nobody waits. Type writes to the same master
 * descriptor. A status_ of -1 means the process has not been reaped, which WaitForExit and the
 * destructor both rely on.
 */
#include "support/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string_view>

namespace zorvane::test {

PtySession::PtySession(const std::string& binary, const std::vector<std::string>& args,
                       const std::string& workDir, const std::map<std::string, std::string>& env,
                       int rows, const std::map<int, int>& childDescriptors)
    : screen_(rows, 80) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = 80;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0) throw std::runtime_error("forkpty failed");
    // From here to the final _exit only the child runs. _exit leaves out the exit handlers and
    // stream buffers copied from the test process, and 125, 126 and 127 tell which step failed.
    if (pid_ == 0) {
        if (chdir(workDir.c_str()) != 0) _exit(126);
        setenv("LANG", "C.UTF-8", 1);
        setenv("TERM", "xterm", 1);
        for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
        for (const auto& [number, ours] : childDescriptors) {
            // dup2 onto the same number does nothing and would leave a close-on-exec flag set, so
            // the flag is cleared by hand. A real duplicate starts without it.
            if (number == ours) {
                fcntl(number, F_SETFD, 0);  // kept across exec
            } else if (dup2(ours, number) < 0) {
                _exit(125);
            }
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(binary.c_str()));
        for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(binary.c_str(), argv.data());
        _exit(127);
    }
}

PtySession::~PtySession() {
    // Once reaped, the pid may belong to another process, so only an unreaped child is killed;
    // waitpid then keeps it from staying a zombie.
    if (pid_ > 0 && status_ == -1) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
}

void PtySession::ServeAlso(int fd, std::function<void()> onReadable) {
    alsoFd_ = fd;
    onAlsoReadable_ = std::move(onReadable);
}

void PtySession::Pump(std::chrono::milliseconds wait) {
    pollfd fds[2] = {{master_, POLLIN, 0}, {alsoFd_, POLLIN, 0}};
    if (poll(fds, alsoFd_ >= 0 ? 2 : 1, static_cast<int>(wait.count())) <= 0) return;
    // Any event counts, a hang-up too. When the other end is gone the read gives no bytes and the
    // screen stays as it is.
    if (fds[0].revents != 0) {
        char buffer[4096];
        const ssize_t n = read(master_, buffer, sizeof buffer);
        if (n > 0) screen_.Feed(std::string_view(buffer, static_cast<size_t>(n)));
        if (n > 0 && answerQueries_) Type(screen_.TakeReplies());
    }
    // The callback should take in what is there, or the next poll returns at once.
    if (alsoFd_ >= 0 && fds[1].revents != 0) onAlsoReadable_();
}

bool PtySession::WaitForRowContaining(int row, const std::string& text,
                                      std::chrono::milliseconds limit) {
    return WaitUntil([&] { return Row(row).find(text) != std::string::npos; }, limit);
}

bool PtySession::WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (done()) return true;
        Pump(std::chrono::milliseconds(50));
    }
    // The last Pump may have brought what was awaited just as the time ran out, so the condition
    // gets one more look.
    return done();
}

int PtySession::WaitForExit(std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (status_ == -1 && std::chrono::steady_clock::now() < until) {
        // Reading goes on while waiting, since a process blocked on a full pty could not end.
        Pump(std::chrono::milliseconds(20));
        int status = 0;
        rusage usage{};
        if (wait4(pid_, &status, WNOHANG, &usage) == pid_) {
            exitedAt_ = std::chrono::steady_clock::now();
            // An end by signal is reported the way shells do: SIGKILL, 9, becomes 137.
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            cpuSeconds_ = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 +
                          usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
        }
    }
    // Whatever was written before the end is still in the pty.
    for (int i = 0; i < 5; ++i) Pump(std::chrono::milliseconds(10));
    return status_;
}

void PtySession::Type(const std::string& bytes) {
    ssize_t written = write(master_, bytes.data(), bytes.size());
    (void)written;
}

std::string PtySession::Row(int row) const {
    return screen_.RowText(row);
}

bool PtySession::TerminalInNormalMode() const {
    termios modes{};
    if (tcgetattr(master_, &modes) != 0) return false;
    // Raw mode switches these off: line input, echo, CR to NL on input and output processing. All
    // four must be on again.
    return (modes.c_lflag & ICANON) && (modes.c_lflag & ECHO) && (modes.c_iflag & ICRNL) &&
           (modes.c_oflag & OPOST);
}

}  // namespace zorvane::test
