#pragma once
// The session's seat: opened once the drop file has named the node.
#include "door/door.h"

namespace zorvane {

/// Opens the SysOp's seat of this session (ZORVANE_SEAT, else seats/node<N> in the door's
/// folder) when the console has one; a seat that cannot be opened is told to the SysOp and
/// the call goes on without it.
void OpenSeat(Door& door);

/// The seat's status line: node, caller's name, minutes left, what the caller is doing.
std::string SeatStatus(const Door& door);

}  // namespace zorvane
