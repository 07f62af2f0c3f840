#include "main/seat_session.h"

#include <string>

#include "display/sysop_notes.h"
#include "platform/seat/seat_server.h"
#include "platform/text/cp437.h"

namespace zorvane {

namespace {

// The drop file's bytes as the seat's screen shows them: CP437, control bytes as their glyphs.
std::string AsShown(const std::string& text) {
    std::string shown;
    for (const char c : text) shown += Cp437ToUtf8(static_cast<uint8_t>(c));
    return shown;
}

}  // namespace

std::string SeatStatus(const Door& door) {
    const DoorSession& s = door.session;
    const std::string doing = s.screen.chatActive ? "chat" : door.callerActivity;
    return std::to_string(s.bbs.nodeNumber) + "\t" + AsShown(s.account.userName) + "\t" +
           std::to_string(s.writeBack.minutesLeft) + "\t" + AsShown(doing) + "\t" +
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
    seat->SetStatusSource([&door] { return SeatStatus(door); });
}

}  // namespace zorvane
