/*
 * Opens the SysOp's seat under the node's own path and hands it a callback that builds a
 * tab-separated status line from the live session; a failed opening is told to the SysOp and
 * installs no callback.
 */
#include "main/seat_session.h"

#include <string>

#include "display/sysop_notes.h"
#include "platform/seat/seat_server.h"
#include "platform/text/cp437.h"

namespace zorvane {

std::string SeatStatus(const Door& door) {
    const DoorSession& s = door.session;
    const std::string doing = s.screen.chatActive ? "chat" : door.callerActivity;
    return std::to_string(s.bbs.nodeNumber) + "\t" + Cp437GlyphsAsUtf8(s.account.userName) + "\t" +
           std::to_string(s.writeBack.minutesLeft) + "\t" + Cp437GlyphsAsUtf8(doing) + "\t" +
           door.callerCharset;
}

void OpenSessionSeat(Door& door) {
    SeatServer* seat = door.io.console.Seat();
    if (seat == nullptr || seat->IsOpen()) return;
    const SeatServer::Opening opening = seat->Open(SeatPath(door.session.bbs.nodeNumber));
    if (!opening.listening) {
        TellSysop(door, "no SysOp's seat for this node: " + opening.note);
        return;
    }
    if (!opening.note.empty()) TellSysop(door, opening.note);
    // The callback keeps a reference to the door, so the door must outlive every request for a
    // status line.
    seat->SetStatusSource([&door] { return SeatStatus(door); });
}

}  // namespace zorvane
