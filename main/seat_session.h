#pragma once
// The session's seat: opened once the drop file has named the node.
#include "session/door.h"

namespace zorvane {

/// Opens the SysOp's seat of a session with a caller (ZORVANE_SEAT, else seats/node<N> in the
/// door's folder) when the console has one; a seat that cannot be opened is told to the SysOp and
/// the call goes on without it.
void OpenSessionSeat(Door& door);
/// The same, inline, so a session without a seat runs none of the seat's code.
inline void OpenSeat(Door& door) {
    // A local session has its SysOp at the door's own terminal already, and no caller.
    if (door.io.console.Seat() != nullptr && door.session.port.localMode != 1)
        OpenSessionSeat(door);
}

/// The seat's status line: node, caller's name, minutes left, what the caller is doing.
std::string SeatStatus(const Door& door);

}  // namespace zorvane
