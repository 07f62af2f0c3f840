#include "platform/os/signals.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <atomic>

namespace zorvane {
namespace {

std::atomic<bool> hangupFlag{false};
// The self-pipe the hang-up handler writes to: [0] is waited on, [1] written.
int hangupWake[2] = {-1, -1};

struct RestoreSlot {
    std::atomic<int> fd{-1};
    termios modes{};
    const char* resetText = nullptr;
};
RestoreSlot slots[4];

void OnHangupSignal(int) {
    hangupFlag.store(true);
    const int savedErrno = errno;
    if (hangupWake[1] >= 0) {
        ssize_t ignored = write(hangupWake[1], "!", 1);  // a full pipe is already awake
        (void)ignored;
    }
    errno = savedErrno;
}

// Runs in the crash handler: only async-signal-safe calls.
void RestoreTerminals() {
    for (auto& slot : slots) {
        int fd = slot.fd.load();
        if (fd < 0) continue;
        tcsetattr(fd, TCSANOW, &slot.modes);
        if (slot.resetText) {
            ssize_t ignored = write(fd, slot.resetText, strlen(slot.resetText));
            (void)ignored;
        }
    }
}

// A signal the door has no use for: caught rather than ignored, so the SysOp's shell still
// starts with the system's default for it.
void OnIgnoredSignal(int) {}

void OnCrashSignal(int sig) {
    RestoreTerminals();
    signal(sig, SIG_DFL);
    raise(sig);
}

}  // namespace

void InstallProcessSignals() {
    if (hangupWake[0] < 0 && pipe2(hangupWake, O_NONBLOCK | O_CLOEXEC) != 0) {
        hangupWake[0] = hangupWake[1] = -1;  // waits then wake at their next poll instead
    }
    // Never on a standard descriptor, where it would be taken for the caller's line.
    for (int& end : hangupWake) {
        if (end < 0 || end > STDERR_FILENO) continue;
        const int moved = fcntl(end, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        close(end);
        end = moved;
    }
    signal(SIGPIPE, SIG_IGN);
    // How a BBS (or a SysOp at a shell) asks a door to end: all end it as a lost carrier,
    // with the caller's minutes written back.
    struct sigaction hup {};
    hup.sa_handler = OnHangupSignal;
    sigemptyset(&hup.sa_mask);
    for (int sig : {SIGHUP, SIGTERM, SIGINT, SIGQUIT}) sigaction(sig, &hup, nullptr);
    // Signals a BBS or a terminal may send for its own reasons (a window resized, a timer,
    // a user-defined notice) must not end a call.
    struct sigaction ignored {};
    ignored.sa_handler = OnIgnoredSignal;
    sigemptyset(&ignored.sa_mask);
    ignored.sa_flags = SA_RESTART;
    for (int sig : {SIGUSR1, SIGUSR2, SIGALRM, SIGWINCH}) sigaction(sig, &ignored, nullptr);
    struct sigaction crash {};
    crash.sa_handler = OnCrashSignal;
    sigemptyset(&crash.sa_mask);
    crash.sa_flags = SA_RESETHAND;
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(sig, &crash, nullptr);
}

bool HangupSignalled() {
    return hangupFlag.load();
}
void ResetHangupSignal() {
    hangupFlag.store(false);
    DrainHangupWake();
}

int HangupWakeDescriptor() {
    return hangupWake[0];
}

void DrainHangupWake() {
    if (hangupWake[0] < 0) return;
    char buffer[64];
    while (read(hangupWake[0], buffer, sizeof buffer) > 0) {
    }
}

void RegisterTerminalRestore(int fd, const termios& modes, const char* resetText) {
    for (auto& slot : slots) {
        if (slot.fd.load() == -1) {
            slot.modes = modes;
            slot.resetText = resetText;
            slot.fd.store(fd);
            return;
        }
    }
}

void UnregisterTerminalRestore(int fd) {
    for (auto& slot : slots) {
        if (slot.fd.load() == fd) slot.fd.store(-1);
    }
}

}  // namespace zorvane
