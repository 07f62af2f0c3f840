#pragma once
// What a wait outside the door's input routine still watches while the SysOp's shell runs: the
// caller's line and the signals that end a call. The shell is the SysOp's, the node is the
// caller's: a hang-up or a BBS's SIGTERM ends the call however long the shell takes.
#include <functional>
#include <span>

namespace zorvane {

struct CallWatch {
    /// The caller's line: readable when the caller types or hangs up (-1: none).
    int lineFd = -1;
    /// How often the call must be asked when a loss shows in no descriptor (0: never).
    int askEveryMs = 0;
    /// True once the call has ended (a hang-up on the line, a hang-up signal). Asking also
    /// takes what the caller typed into the line's buffer, so the descriptor is quiet again.
    std::function<bool()> callEnded;

    bool Ended() const { return callEnded && callEnded(); }
};

/// Sleeps in one poll until one of `fds`, the caller's line or a hang-up signal wakes it (or,
/// for a line whose loss shows in no descriptor, its asking time comes). Negative descriptors
/// are left out.
void SleepWatchingCall(const CallWatch& call, std::span<const int> fds);

}  // namespace zorvane
