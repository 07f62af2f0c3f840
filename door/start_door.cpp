/*
 * Fills the shared door session from the command line and opens the caller's line. A local session
 * gets fixed values and needs neither configuration nor drop file; a remote one takes the
 * configuration first, as that supplies the drop-file path, and then the drop file. Both branches
 * meet in one settling step, which decides from the connect speed whether a port is opened. Before
 * each remote stage and before settling, the failure status is set to that stage's exit status.
 */
#include "door/start_door.h"

#include <array>
#include <cstdlib>

#include "display/fatal_error.h"
#include "display/output_engine.h"
#include "display/screen_helpers.h"
#include "display/sysop_notes.h"
#include "door/command_line.h"
#include "door/exit_door.h"
#include "door/terminal_detect.h"
#include "dropfiles/drop_file_dispatch.h"
#include "platform/files/files.h"
#include "platform/os/exit_status.h"
#include "platform/text/text.h"
#include "session/status_line.h"

namespace zorvane {
namespace {

void SetStartingValues(Door& door) {
    DoorSession& s = door.session;
    const WallTime now = door.io.clock.Now();
    s.writeBack.sysopTimeAdjust = 0;
    s.screen.lineEndText = "\r\n";
    s.screen.escapeText = "\x1b";
    s.screen.spaceText = " ";
    s.screen.backspaceText = "\b";
    // Minute of the day: 14:35 gives 875. The largest value, 1439 at 23:59, fits 16 bits.
    s.time.doorStartMinute = static_cast<i16>(now.hour * 60 + now.minute);
    door.startMs = door.io.clock.MonotonicMs();
    door.startSecond = now.second;
    s.input.lastKeyTime = ClockSeconds(door.io.clock);
    s.screen.cursorRow = 1;
    s.screen.cursorColumn = 1;
}

void SetLocalSession(Door& door) {
    DoorSession& s = door.session;
    const WallTime now = door.io.clock.Now();
    s.account.userName = "SysOp";
    s.account.firstName = "SysOp";
    s.account.minutesAtEntry = 999;
    s.account.timesOn = 1;
    s.bbs.bbsName = "Local";
    s.port.comPort = 1;
    s.port.localMode = 1;
    s.bbs.nodeNumber = 1;
    s.screen.displayOn = -1;
    s.account.logonTime = TimeHhMm(now);
    s.account.logonMinute = static_cast<i16>(now.hour * 60 + now.minute);
    s.account.lastCallDate = TwoDigits(now.month) + TwoDigits(now.day) + TwoDigits(now.year % 100);
    // This text is what keeps the port closed: SettleSession works local mode out again from it
    // and overrides the 1 set above.
    s.port.connectSpeed = "LOCAL";
    s.port.portSpeed = "LOCAL";
    s.screen.ansiActive = -1;
    s.screen.graphicsAllowed = -1;
}

// The BBS directories and node a drop-file path may name through the environment, replaced in
// this order, each at its first place only, written in any case.
constexpr std::array<std::string_view, 4> kPathPlaceholders = {"PCBDRIVE", "PCBDIR", "PCBNODE",
                                                               "WCNODEID"};

std::string ExpandPlaceholders(std::string path) {
    for (std::string_view name : kPathPlaceholders) {
        const std::string placeholder = "%" + std::string(name) + "%";
        // The search runs on a case-folded copy but the replacement goes into the path itself, so
        // folding must keep every character's position. Each round searches the path as already
        // changed: a value put in for %PCBDRIVE% that itself holds %PCBNODE% has that replaced
        // too.
        const size_t at = ApplyCaseMode(path, 1).find(placeholder);
        if (at == std::string::npos) continue;
        const char* value = std::getenv(std::string(name).c_str());
        path.replace(at, placeholder.size(), value ? value : "");
    }
    return path;
}

// Must not return: StartDoor goes straight on to read the configuration and relies on the path not
// being empty there.
[[noreturn]] void NoConfigurationNamed(Door& door) {
    SetExitCode(door, exitstatus::kUsage);
    ConsoleModel& model = door.io.console.Model();
    model.ClearWindow();
    model.Write("\a");
    BigText(door, "ERROR!", "#", 8, 20, MakeAttribute(31, 4));
    model.SetCursor(20, 20);
    model.Write("No Configuration file has been specified!");
    WaitSeconds(door, 3);
    EndProgram(door);
}

}  // namespace

void ReadDoorConfiguration(Door& door, const std::string& path) {
    ConfigStream config;
    try {
        config.lines = SplitTextLines(ReadWholeFile(path));
    } catch (const RuntimeFailure& failure) {
        // Keeps the failure's own number and detail and adds the configuration's location.
        RaiseFailure(failure.number, kConfigLocation, failure.detail);
    }
    // Guards the fixed indexes 0 to 3 below.
    if (config.lines.size() < 4) RaiseFailure(62, kConfigLocation, path + ": fewer than 4 lines");
    DoorSession& s = door.session;
    // As configured: every message names the path as the SysOp wrote it, and files are found
    // without regard to case anyway.
    s.bbs.dropFilePath = ExpandPlaceholders(std::string(TrimBlanks(config.lines[0])));
    s.bbs.bbsName = TrimBlanks(config.lines[1]);
    s.bbs.sysopFirstName = TrimBlanks(config.lines[2]);
    s.bbs.sysopLastName = TrimBlanks(config.lines[3]);
    s.bbs.sysopName = s.bbs.sysopFirstName + " " + s.bbs.sysopLastName;
    // Index of the fifth line, the first one after the door's own. The stream is moved into the
    // door only now, so a failed read leaves the door's earlier stream as it was.
    config.next = 4;
    door.config = std::move(config);
}

void SettleSession(Door& door) {
    DoorSession& s = door.session;
    if (s.account.firstName.empty()) {
        const size_t blank = s.account.userName.find(' ');
        // "JANE Q ROE" gives "JANE"; a user name without a blank leaves the first name empty.
        if (blank != std::string::npos) s.account.firstName = s.account.userName.substr(0, blank);
    }
    // The connect speed decides, whatever a drop-file reader set before.
    s.port.localMode = s.port.connectSpeed == "LOCAL" ? 1 : 0;
    UpdateStatusLine(door);
    s.screen.cursorRow = static_cast<i16>(door.io.console.Model().CursorRow());
    s.screen.cursorColumn = static_cast<i16>(door.io.console.Model().CursorColumn());
    // Comes last because opening the line can end the session through OnCarrierLost, which already
    // uses the display switch and the BBS name.
    if (s.port.localMode != 1) OpenCallerPort(door);
}

void CheckSystemVersion(Door& door, SystemVersion version) {
    // Only the major number counts: 3.0 passes, 2.11 is refused.
    if (version.major >= 3) return;
    LocalConsole& console = door.io.console;
    console.Write("\a");
    console.Model().ClearWindow();
    console.Write("\r\nThis program requires the use of DOS 3.x and above!!\r\n\a");
    WaitSeconds(door, 3);
    ExitDoor(door, "N");
}

void StartDoor(Door& door) {
    RunFrameworkStep(door, [&] {
        DoorSession& s = door.session;
        CheckSystemVersion(door, DosVersion());
        SetStartingValues(door);
        const CommandLineRequest request = ReadCommandLine(door.commandLine);
        // Interrupt number and FOSSIL choice must be in the session before SettleSession, since
        // OpenCallerLine picks its way of opening the port by them.
        if (request.irqNumber) s.port.irqNumber = *request.irqNumber;
        if (request.fossil) s.port.useFossil = 1;
        door.io.port.SetUtf8Line(request.utf8);

        if (request.local) {
            if (door.io.console.Headless()) {
                TellSysop(door, "a local session needs a terminal to play on");
                SetExitCode(door, exitstatus::kUsage);
                EndProgram(door);
            }
            SetLocalSession(door);
        } else {
            if (request.configPath.empty()) NoConfigurationNamed(door);
            door.failureStatus = exitstatus::kConfiguration;
            ReadDoorConfiguration(door, request.configPath);
            door.failureStatus = exitstatus::kDropFile;
            ReadDropFile(door);
        }

        door.failureStatus = exitstatus::kCallerLine;
        SettleSession(door);
        // Reached only when every stage succeeded, so later failures are not put down to the
        // caller's line.
        door.failureStatus.reset();
    });
}

}  // namespace zorvane
