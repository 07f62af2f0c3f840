#include "main/seat_session.h"

#include <string>

#include "display/sysop_notes.h"
#include "platform/seat/seat_server.h"

namespace zorvane {

std::string SeatStatus(const Door& door) {
    const DoorSession& s = door.session;
    const std::string doing = s.screen.chatActive == 1 ? "chat" : door.callerActivity;
    return std::to_string(s.bbs.nodeNumber) + "\t" + s.account.userName + "\t" +
           std::to_string(s.writeBack.minutesLeft) + "\t" + doing;
}

void OpenSessionSeat(Door& door) {
    SeatServer* seat = door.io.console.Seat();
    if (seat == nullptr || seat->IsOpen()) return;
    const std::string failure = seat->Open(SeatPath(door.session.bbs.nodeNumber));
    if (!failure.empty()) {
        TellSysop(door, "no SysOp's seat for this node: " + failure);
        return;
    }
    seat->SetStatusSource([&door] { return SeatStatus(door); });
}

}  // namespace zorvane
