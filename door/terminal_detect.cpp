#include "door/terminal_detect.h"

#include <string>
#include <string_view>

#include "display/output_engine.h"
#include "display/screen_helpers.h"
#include "display/sysop_notes.h"
#include "door/exit_door.h"
#include "door/session_checks.h"
#include "platform/os/exit_status.h"

namespace zorvane {
namespace {

constexpr int16_t kBothFlowControls = 3;
constexpr int kAnsiAttempts = 2;
constexpr int kRipWaitUnits = 1;
constexpr int kAnsiWaitUnits = 2;
constexpr char kEscape = '\x1b';

bool IsReportParameter(char c) {
    return (c >= '0' && c <= '9') || c == ';';
}

/// Where the first whole cursor report (ESC "[" row ";" column "R") starts in `reply`, or npos.
size_t CursorReportAt(std::string_view reply) {
    for (size_t at = reply.find(kEscape); at != std::string_view::npos;
         at = reply.find(kEscape, at + 1)) {
        if (at + 1 >= reply.size() || reply[at + 1] != '[') continue;
        size_t end = at + 2;
        bool digit = false;
        while (end < reply.size() && IsReportParameter(reply[end])) {
            digit = digit || reply[end] != ';';
            ++end;
        }
        if (digit && end < reply.size() && reply[end] == 'R') return at;
    }
    return std::string_view::npos;
}

/// Where a cursor report that has begun but not ended stands at the end of `reply`, or the
/// end of `reply` when none has begun.
size_t UnfinishedReportStart(std::string_view reply) {
    const size_t at = reply.rfind(kEscape);
    if (at == std::string_view::npos) return reply.size();
    for (size_t i = at + 1; i < reply.size(); ++i) {
        const bool introducer = i == at + 1 && reply[i] == '[';
        if (!introducer && (i == at + 1 || !IsReportParameter(reply[i]))) return reply.size();
    }
    return at;
}

/// Collects the caller's answers into `reply` until a whole cursor report is in or the
/// time reaches `untilMs`, sleeping on the line meanwhile; where the report starts, or npos.
/// A hang-up ends the wait at once.
size_t AwaitCursorReport(Door& door, std::string& reply, int64_t untilMs) {
    CommPort& port = door.io.port;
    Clock& clock = door.io.clock;
    for (;;) {
        while (port.CharsWaiting() != 0) reply += static_cast<char>(port.ReadChar());
        const size_t report = CursorReportAt(reply);
        if (report != std::string::npos) return report;
        const int64_t now = clock.MonotonicMs();
        if (now >= untilMs || port.CarrierLost() != 0) return std::string::npos;
        const int fds[] = {port.InputDescriptor()};
        clock.WaitReadable(fds, static_cast<int>(untilMs - now));
    }
}

/// A RIP terminal's answer names RIP in some case.
void NoteRipAnswer(DoorSession& s, std::string_view answer) {
    if (ApplyCaseMode(answer, 1).find("RIP") != std::string::npos) s.screen.ripActive = 1;
}

/// The caller's terminal is ANSI; what else it sent is not the caller's typing.
void TakeAnsiAnswer(Door& door) {
    door.session.screen.ansiActive = -1;
    door.io.port.PurgeInput();
}

// A line that cannot be opened is told to the SysOp on the console, in the log and on standard
// error; the carrier-loss event it raised then ends the session, with the line's exit status.
void ReportUnopenedLine(Door& door) {
    const std::string& reason = door.io.port.OpenError();
    if (reason.empty()) return;
    TellSysop(door, "cannot open the caller's line: " + reason);
    door.io.console.SetShown(true);  // the SysOp's to read, with the local display off too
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
    if (s.port.useFossil == 1) {
        port.PortOpen(s.port.comPort, s.port.fossilStatus, 0, 0, 0, kBothFlowControls, 1);
        if (s.port.fossilStatus != kFossilSignature) {
            // The stream is there but the caller has hung up on it: not a driver fault.
            if (goneCallerIsCarrierLoss && port.IsOpen()) OnCarrierLost(door);
            ReportUnopenedLine(door);
            ClearScreen(door, 0);
            ShowText(
                door, "Fossil driver not initialized!",
                {.fg = 12, .blink = true, .row = 10, .col = 1, .newLine = true, .centre = true});
            WaitSeconds(door, 5);
            ExitDoor(door, "Y");
        }
    } else {
        i16 irq = s.port.irqNumber;
        port.PortOpen(s.port.comPort, irq, 0, 0, 0, kBothFlowControls, 0);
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
    if (s.port.localMode == 1) {
        s.screen.ansiActive = -1;
        return;
    }
    CommPort& port = door.io.port;
    Clock& clock = door.io.clock;
    const std::string ripQuery = s.screen.escapeText + "[!";
    const std::string cursorRequest = s.screen.escapeText + "[6n";
    door.io.console.Present();
    port.PurgeInput();
    std::string reply;
    // Where the answer to the cursor request can start in `reply`: after the RIP answer.
    size_t ansiFrom = 0;
    // The RIP query and the first cursor request go out together. A terminal answers in the
    // order it is asked, so a whole cursor report means any RIP answer is in as well, and the
    // waiting ends there; a terminal that answers nothing still gets the full waits.
    int64_t windowEnd = clock.MonotonicMs();
    if (s.screen.ripProbeWanted != 0) {
        port.SendString(ripQuery);
        port.SendString(cursorRequest);
        windowEnd += WaitUnitsToMs(kRipWaitUnits);
        const size_t report = AwaitCursorReport(door, reply, windowEnd);
        NoteRipAnswer(s, std::string_view(reply).substr(0, report));
        if (report != std::string::npos) {
            TakeAnsiAnswer(door);
            return;
        }
        ansiFrom = UnfinishedReportStart(reply);
    }
    for (int attempt = 0; attempt < kAnsiAttempts; ++attempt) {
        if (port.CarrierLost() != 0) return;  // the hang-up is served by the caller's next step
        if (attempt > 0 || s.screen.ripProbeWanted == 0) {
            port.PurgeInput();
            reply.clear();
            ansiFrom = 0;
            windowEnd = clock.MonotonicMs();
            port.SendString(cursorRequest);
        }
        windowEnd += WaitUnitsToMs(kAnsiWaitUnits);
        const size_t report = AwaitCursorReport(door, reply, windowEnd);
        if (report != std::string::npos) {
            // A RIP answer that came after the first second is still the terminal's answer.
            if (attempt == 0 && s.screen.ripProbeWanted != 0) {
                NoteRipAnswer(s, std::string_view(reply).substr(0, report));
            }
            TakeAnsiAnswer(door);
            return;
        }
        // An answer that is not a whole report still names ANSI by its "[".
        if (reply.find('[', ansiFrom) != std::string::npos) {
            TakeAnsiAnswer(door);
            return;
        }
    }
}

}  // namespace zorvane
