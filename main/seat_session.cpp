#include "main/seat_session.h"

#include <string>

#include "display/sysop_notes.h"
#include "platform/seat_server.h"

namespace zorvane {

std::string SeatStatus(const Door& door) {
    const DoorSession& s = door.session;
    const std::string doing = s.chatActive == 1 ? "chat" : door.callerActivity;
    return std::to_string(s.nodeNumber) + "\t" + s.userName + "\t" + std::to_string(s.minutesLeft) +
           "\t" + doing + "\t" + door.callerCharset;
}

void OpenSessionSeat(Door& door) {
    SeatServer* seat = door.io.console.Seat();
    if (seat == nullptr || seat->IsOpen()) return;
    const std::string failure = seat->Open(SeatPath(door.session.nodeNumber));
    if (!failure.empty()) {
        TellSysop(door, "no SysOp's seat for this node: " + failure);
        return;
    }
    seat->SetStatusSource([&door] { return SeatStatus(door); });
}

}  // namespace zorvane
