#pragma once
// Runs a piece of a test as an ordinary user, so that permission checks hold even when the
// suite runs as root (as CI does).
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace zorvane::test {

/// The user the pieces run as (nobody).
inline constexpr uid_t kUnprivilegedUid = 65534;

/// Starts `body` in a child process that has dropped root's privileges (to nobody), without
/// waiting for it: the child's process id, for WaitUnprivileged.
inline pid_t StartUnprivileged(const std::function<int()>& body) {
    const pid_t child = fork();
    if (child == 0) {
        if (geteuid() == 0 && (setgid(kUnprivilegedUid) != 0 || setuid(kUnprivilegedUid) != 0)) {
            _exit(255);
        }
        _exit(body());
    }
    return child;
}

/// Waits for a child StartUnprivileged started: its exit code, or -1 when the privileges could
/// not be dropped.
inline int WaitUnprivileged(pid_t child) {
    int status = 0;
    waitpid(child, &status, 0);
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -2;
    return code == 255 ? -1 : code;
}

/// Runs `body` as nobody and waits for it: its result is the child's exit code. Returns -1
/// when the privileges cannot be dropped. Files the child must reach need modes that let any
/// user in.
inline int RunUnprivileged(const std::function<int()>& body) {
    return WaitUnprivileged(StartUnprivileged(body));
}

}  // namespace zorvane::test
