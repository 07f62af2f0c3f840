#include "door/terminal_detect.h"


#include "display/output_engine.h"
#include "display/screen_helpers.h"
#include "display/sysop_notes.h"
#include "door/exit_door.h"
#include "door/session_checks.h"
#include "platform/exit_status.h"

namespace zorvane {
namespace {

constexpr int16_t kBothFlowControls = 3;
constexpr int kAnsiAttempts = 2;

// A line that cannot be opened is told to the SysOp on the console, in the log and on standard
// error; the carrier-loss event it raised then ends the session, with the line's exit status.
void ReportUnopenedLine(Door& door) {
    const std::string& reason = door.io.port.OpenError();
    if (reason.empty()) return;
    TellSysop(door, "cannot open the caller's line: " + reason);
    door.io.console.Write("\r\nCannot open the caller's line: " + reason + "\r\n");
    SetExitCode(door, exitstatus::kCallerLine);
}

// A serial device without carrier at start: the call will end as a lost carrier, so the SysOp
// is told why, and what a BBS that hands the caller over on standard I/O needs instead.
void ReportNoCarrier(Door& door) {
    if (!door.io.port.IsOpen() || door.io.port.CarrierLost() == 0) return;
    TellSysop(door, door.io.port.Describe() +
                        ": no carrier (DCD is low); if the BBS hands the caller over on standard "
                        "input and output, add /FD to the command line");
    SetExitCode(door, exitstatus::kCallerLine);
}

}  // namespace

void OpenCallerLine(Door& door, bool goneCallerIsCarrierLoss) {
    DoorSession& s = door.session;
    CommPort& port = door.io.port;
    if (s.useFossil == 1) {
        port.PortOpen(s.comPort, s.fossilStatus, 0, 0, 0, kBothFlowControls, 1);
        if (s.fossilStatus != kFossilSignature) {
            // The stream is there but the caller has hung up on it: not a driver fault.
            if (goneCallerIsCarrierLoss && port.IsOpen()) OnCarrierLost(door);
            ReportUnopenedLine(door);
            ClearScreen(door, 0);
            ShowText(door, "Fossil driver not initialized!", 12, 0, 1, 0, 10, 1, 1, 1, 0, 0);
            WaitSeconds(door, 5);
            ExitDoor(door, "Y");
        }
    } else {
        i16 irq = s.irqNumber;
        port.PortOpen(s.comPort, irq, 0, 0, 0, kBothFlowControls, 0);
        ReportUnopenedLine(door);
        if (!goneCallerIsCarrierLoss) ReportNoCarrier(door);
    }
}

void OpenCallerPort(Door& door) {
    OpenCallerLine(door);
    door.io.port.EnableCarrierEvent(true);
}

void DetectTerminal(Door& door) {
    DoorSession& s = door.session;
    if (s.localMode == 1) {
        s.ansiActive = -1;
        return;
    }
    CommPort& port = door.io.port;
    // A RIP terminal answers its query with a text that names RIP in some case.
    if (s.ripProbeWanted != 0) {
        port.PurgeInput();
        std::string reply;
        port.SendString(s.escapeText + "[!");
        WaitSeconds(door, 1);
        while (port.CharsWaiting() != 0) reply += static_cast<char>(port.ReadChar());
        if (ApplyCaseMode(reply, 1).find("RIP") != std::string::npos) s.ripActive = 1;
    }
    // An ANSI terminal answers the cursor-position request with ESC "[" row ";" column "R".
    for (int attempt = 0; attempt < kAnsiAttempts; ++attempt) {
        port.PurgeInput();
        port.SendString(s.escapeText + "[6n");
        WaitSeconds(door, 2);
        while (port.CharsWaiting() != 0) {
            if (port.ReadChar() == '[') {
                s.ansiActive = -1;
                port.PurgeInput();
                return;
            }
        }
    }
}

}  // namespace zorvane
