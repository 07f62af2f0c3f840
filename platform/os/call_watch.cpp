#include "platform/os/call_watch.h"

#include <poll.h>

#include <vector>

#include "platform/os/signals.h"

namespace zorvane {

void SleepWatchingCall(const CallWatch& call, std::span<const int> fds) {
    std::vector<pollfd> polled;
    polled.reserve(fds.size() + 2);
    for (const int fd : fds) {
        if (fd >= 0) polled.push_back({fd, POLLIN, 0});
    }
    if (call.lineFd >= 0) polled.push_back({call.lineFd, POLLIN, 0});
    // A hang-up signal wakes the wait even when it arrived just before the wait began.
    const int wake = HangupWakeDescriptor();
    if (wake >= 0) polled.push_back({wake, POLLIN, 0});
    poll(polled.data(), polled.size(), call.askEveryMs > 0 ? call.askEveryMs : -1);
    if (wake >= 0) DrainHangupWake();
}

}  // namespace zorvane
