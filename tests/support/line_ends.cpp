/*
 * Makes connected descriptor pairs with openpty or socketpair; the receiver must close both ends,
 * as LineEnds has no destructor.
 */
#include "support/line_ends.h"

#include <pty.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <stdexcept>

namespace zorvane::test {

LineEnds PtyLineEnds() {
    winsize size{};
    // Given to openpty, so the size holds before a program starts on the door's end.
    size.ws_row = 25;
    size.ws_col = 80;
    LineEnds ends;
    if (openpty(&ends.caller, &ends.door, nullptr, nullptr, &size) != 0) {
        throw std::runtime_error("openpty failed");
    }
    return ends;
}

LineEnds SocketLineEnds() {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) {
        throw std::runtime_error("socketpair failed");
    }
    return {.caller = pair[0], .door = pair[1]};
}

}  // namespace zorvane::test
