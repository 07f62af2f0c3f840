#include "door/sysop_keys.h"

#include <string>

#include "door/chat.h"
#include "door/dos_shell.h"
#include "door/exit_door.h"
#include "door/help_legend.h"
#include "door/input.h"
#include "platform/console/keyboard.h"
#include "session/status_line.h"

namespace zorvane {
namespace {

constexpr i16 ExtendedKey(uint8_t scanCode) {
    return static_cast<i16>(static_cast<uint16_t>(scanCode) << 8);
}

/// Minutes the SysOp takes (positive) or gives (negative); no bounds, as 16-bit arithmetic.
void AdjustTime(Door& door, int minutes) {
    DoorSession& s = door.session;
    s.writeBack.sysopTimeAdjust =
        static_cast<i16>(static_cast<uint16_t>(s.writeBack.sysopTimeAdjust + minutes));
    UpdateStatusLine(door);
}

/// The caller's security level one up or down; no bounds, as 32-bit arithmetic.
void AdjustLevel(Door& door, int step) {
    DoorSession& s = door.session;
    s.account.securityLevel = static_cast<i32>(static_cast<uint32_t>(s.account.securityLevel) +
                                               static_cast<uint32_t>(step));
    UpdateStatusLine(door);
}

/// Flips one of the flags the BBS gets back and shows the legend with the new setting.
void ToggleFlag(Door& door, i16& flag) {
    flag = flag == -1 ? 0 : -1;
    door.session.screen.helpLineShown = 0;
    ToggleSysopHelp(door);
}

/// Sets or clears the SysOp-next mark of a PCBoard session; other sessions keep theirs.
void ToggleSysopNext(Door& door, const char* mark) {
    DoorSession& s = door.session;
    if (s.bbs.dropFileKind == dropkind::kPcboardSys || s.bbs.dropFileKind == dropkind::kUsersSys) {
        s.writeBack.sysopNextFlag = s.writeBack.sysopNextFlag == mark ? " " : mark;
    }
    if (s.screen.displayOn == -1) UpdateStatusLine(door);
}

/// Switches the SysOp's display off (a blank screen) or on again (the caller's screen as the
/// console model has kept mirroring it, drawn whole, and the status rows). The model itself is
/// left alone, so it never goes stale for the chat, the shell or the boxes and lines.
void SwitchLocalDisplay(Door& door) {
    DoorSession& s = door.session;
    s.screen.displayOn = s.screen.displayOn == 0 ? i16{-1} : i16{0};
    FollowDisplaySwitch(door);
    if (s.screen.displayOn == -1) UpdateStatusLine(door);
}

}  // namespace

bool HandleSysopKey(Door& door, std::string_view key) {
    DoorSession& s = door.session;
    switch (KeyCodeOf(key)) {
        case 27:
            // ESC ends the chat line, and with it the chat; elsewhere it is an ordinary key.
            return s.screen.chatActive == 1;
        case ExtendedKey(scan::Up):
            AdjustTime(door, -5);
            break;
        case ExtendedKey(scan::Down):
            AdjustTime(door, 5);
            break;
        case ExtendedKey(scan::Left):
            AdjustLevel(door, -1);
            break;
        case ExtendedKey(scan::Right):
            AdjustLevel(door, 1);
            break;
        case ExtendedKey(scan::Home):
            ToggleSysopHelp(door);
            break;
        case ExtendedKey(scan::F3):
            ToggleFlag(door, s.writeBack.printerOn);
            break;
        case ExtendedKey(scan::F4):
            ToggleFlag(door, s.writeBack.pageBell);
            break;
        case ExtendedKey(scan::F5):
            RunDosShell(door);
            break;
        case ExtendedKey(scan::F7):
            ToggleFlag(door, s.writeBack.callerAlarm);
            break;
        case ExtendedKey(scan::F8):
            // Only before the main module binds F8 to its recall, which then takes the key.
            ExitDoor(door, "Y");
        case ExtendedKey(scan::F9):
            SwitchLocalDisplay(door);
            break;
        case ExtendedKey(scan::F10):
            if (s.screen.chatActive == 0) RunChat(door);
            break;
        case ExtendedKey(scan::AltX):
            ToggleSysopNext(door, "X");
            break;
        case ExtendedKey(scan::AltN):
            ToggleSysopNext(door, "N");
            break;
        default:
            break;
    }
    return false;
}

}  // namespace zorvane
