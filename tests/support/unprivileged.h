#pragma once
// Runs a piece of a test as an ordinary user, so that permission checks hold even when the
// suite runs as root (as CI does).
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace zorvane::test {

/// Runs `body` in a child process that has dropped root's privileges (to nobody); its result is
/// the child's exit code. Returns -1 when the privileges cannot be dropped. Files the child must
/// reach need modes that let any user in.
inline int RunUnprivileged(const std::function<int()>& body) {
    const pid_t child = fork();
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(255);
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -2;
    return code == 255 ? -1 : code;
}

}  // namespace zorvane::test
