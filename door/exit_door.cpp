#include "door/exit_door.h"

#include <algorithm>
#include <string>

#include "display/fatal_error.h"
#include "display/output_engine.h"
#include "display/screen_helpers.h"
#include "display/sysop_notes.h"
#include "door/command_line.h"
#include "dropfiles/drop_file_write.h"
#include "dropfiles/user_info_kept.h"
#include "platform/files/files.h"
#include "platform/os/exit_status.h"
#include "platform/os/failure.h"
#include "platform/text/text.h"
#include "session/last_screen.h"
#include "session/time_accounting.h"

namespace zorvane {
namespace {

constexpr size_t kWidestGoodbye = 78;

/// Blanks that centre a line of `length` characters for a caller without ANSI.
std::string PlainIndent(size_t length) {
    return std::string((80 - std::min(length, kWidestGoodbye)) / 2, ' ');
}

void ShowGoodbye(Door& door) {
    DoorSession& s = door.session;
    const bool ansi = s.screen.ansiActive;
    NewLines(door, 1);
    const std::string thanks = "Thank you for using ^" + s.bbs.doorName + "^";
    if (ansi) {
        ShowText(door, thanks, {.fg = 14, .newLine = true, .centre = true, .colourCodes = true});
    } else {
        ShowText(door, PlainIndent(20 + s.bbs.doorName.size()) + thanks,
                 {.fg = 14, .newLine = true, .colourCodes = true});
    }
    NewLines(door, 1);
    const std::string bbs(TrimBlanks(s.bbs.bbsName));
    const std::string reloads = "Please wait while |" + bbs + "| reloads.";
    if (ansi) {
        ShowText(door, reloads, {.fg = 11, .centre = true, .colourCodes = true});
    } else {
        ShowText(door, PlainIndent(27 + bbs.size()) + reloads, {.fg = 11, .colourCodes = true});
    }
    ShowText(door, " ", {.fg = 15, .newLine = true});
}

void ShowWriteError(Door& door) {
    ConsoleModel& model = door.io.console.Model();
    model.Write("\a");
    model.ClearWindow();
    BigText(door, "ERROR!", "#", 8, 20, MakeAttribute(31, 4));
    model.SetCursor(20, 20);
    model.Write("Error writing System File!!");
    WaitSeconds(door, 4);
}

/// Minutes, thanks, and a hang-up of a remote caller's modem.
void LogOff(Door& door) {
    DoorSession& s = door.session;
    const bool returnsToMenu =
        s.bbs.dropFileKind == dropkind::kCallInfo || s.bbs.dropFileKind == dropkind::kUserInfo;
    SetExitCode(door, returnsToMenu ? 1 : 62);
    NewLines(door, 1);
    const std::string minutes = (s.writeBack.minutesUsed < 0 ? "" : " ") +
                                std::to_string(static_cast<int>(s.writeBack.minutesUsed));
    ShowText(door, "Minutes Used:" + minutes, {.fg = 11, .newLine = true});
    NewLines(door, 1);
    ShowText(door, "Thanks for calling, " + s.account.firstName + "!", {.fg = 10, .newLine = true});
    if (s.port.localMode) return;
    CommPort& port = door.io.port;
    port.EnableCarrierEvent(false);
    WaitSeconds(door, 2);
    port.SetDtr(0);
    WaitSeconds(door, 2);
    port.SetDtr(1);
    WaitSeconds(door, 2);
    port.SendString("ATH1" + s.screen.lineEndText);
    WaitSeconds(door, 2);
}

void LogPendingError(Door& door) {
    if (!door.pendingError) return;
    const std::string line = PendingErrorLogLine(door.pendingError->number,
                                                 door.pendingError->location, door.io.clock.Now());
    try {
        AppendBlock(kErrorLogName, line + "\r\n");
    } catch (const RuntimeFailure& failure) {
        // The session is ending either way; a log that cannot be written is told instead.
        TellSysop(door, "cannot write " + std::string(kErrorLogName) + ": " + failure.detail);
    }
}

}  // namespace

void ExitDoor(Door& door, std::string_view mode) {
    DoorSession& s = door.session;
    door.config.reset();
    // The same test as start-up's, so a session that read a drop file always writes it back.
    if (ReadCommandLine(door.commandLine).local) {
        door.io.console.Write("\r\nReturning you to DOS\r\n");
    } else {
        const std::string upperMode = ApplyCaseMode(mode, 1);
        if (upperMode == "Y") ShowGoodbye(door);
        if (upperMode == "G") s.writeBack.logoffOnExit = true;
        MarkUserInfoLogOff(s);
        // The minutes as of now, so a charge made since the last accounting is not lost.
        AccountTime(door);
        const bool written = WriteDropFile(door);
        if (!written) ShowWriteError(door);
        if (s.writeBack.logoffOnExit) LogOff(door);
        LogPendingError(door);
        // A call whose minutes could not be written back is not a call that ended well.
        if (!written) SetExitCode(door, exitstatus::kDropFile);
    }
    if (!s.port.localMode) {
        SeeLastScreenTaken(door);
        door.io.port.PortClose();
    }
    EndProgram(door);
}

}  // namespace zorvane
