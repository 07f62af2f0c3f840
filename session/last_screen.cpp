#include "session/last_screen.h"

#include <string>
#include <string_view>

#include "platform/os/signals.h"

namespace zorvane {
namespace {

// ESC "[" row ";" column "R" somewhere in `reply`.
bool HoldsCursorReport(std::string_view reply) {
    for (size_t at = reply.find("\x1b["); at != std::string_view::npos;
         at = reply.find("\x1b[", at + 1)) {
        size_t end = at + 2;
        while (end < reply.size() &&
               ((reply[end] >= '0' && reply[end] <= '9') || reply[end] == ';'))
            ++end;
        if (end > at + 2 && end < reply.size() && reply[end] == 'R') return true;
    }
    return false;
}

}  // namespace

void SeeLastScreenTaken(Door& door) {
    CommPort& port = door.io.port;
    Clock& clock = door.io.clock;
    if (!port.IsOpen() || port.HangupNoticed()) return;
    const int64_t until = clock.MonotonicMs() + kLastScreenWaitMs;
    if (port.WaitUntilSent(kLastScreenWaitMs)) return;
    // Only a terminal known to answer is asked: an answer that came after the door had gone
    // would reach the BBS as the caller's typing.
    if (!door.session.screen.ansiActive) return;
    port.PurgeInput();
    port.SendString(door.session.screen.escapeText + "[6n");
    std::string reply;
    for (;;) {
        while (port.CharsWaiting() != 0) reply += static_cast<char>(port.ReadChar());
        if (HoldsCursorReport(reply)) return;
        const int64_t now = clock.MonotonicMs();
        if (now >= until || port.CarrierLost() != 0 || HangupSignalled()) return;
        const int fds[] = {port.InputDescriptor()};
        clock.WaitReadable(fds, static_cast<int>(until - now));
    }
}

}  // namespace zorvane
