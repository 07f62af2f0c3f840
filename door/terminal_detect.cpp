#include "door/terminal_detect.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "display/output_engine.h"
#include "display/screen_helpers.h"
#include "display/sysop_notes.h"
#include "door/exit_door.h"
#include "door/session_checks.h"
#include "platform/os/exit_status.h"
#include "session/caller_keys.h"
#include "session/events.h"

namespace zorvane {
namespace {

constexpr int16_t kBothFlowControls = 3;
constexpr int kAnsiAttempts = 2;
constexpr int kRipWaitUnits = 1;
constexpr int kAnsiWaitUnits = 2;
constexpr char kEscape = '\x1b';

constexpr int64_t kSecondReportMs = 250;
// é: one cell on a terminal that reads UTF-8, two on one that shows a byte per cell (CP437).
// Its bytes are no control characters in any 8-bit character set.
constexpr char kCharsetProbe[] = "\xC3\xA9";
// The probe starts at column 1 and is blanked again, however many cells it took.
constexpr char kProbeStart[] = "\r";
constexpr char kProbeErase[] = "\r   \r";

bool IsReportParameter(char c) {
    return (c >= '0' && c <= '9') || c == ';';
}

/// A whole cursor report (ESC "[" row ";" column "R") in the reply: where it stands and the
/// position it gives (1 for a number left out).
struct CursorReport {
    size_t at = 0;
    size_t end = 0;  ///< just after the "R"
    int row = 1;
    int column = 1;
};

/// The whole cursor reports in `reply`, in the order they came.
std::vector<CursorReport> CursorReports(std::string_view reply) {
    std::vector<CursorReport> reports;
    for (size_t at = reply.find(kEscape); at != std::string_view::npos;
         at = reply.find(kEscape, at + 1)) {
        if (at + 1 >= reply.size() || reply[at + 1] != '[') continue;
        size_t end = at + 2;
        bool digit = false;
        while (end < reply.size() && IsReportParameter(reply[end])) {
            digit = digit || reply[end] != ';';
            ++end;
        }
        if (!digit || end >= reply.size() || reply[end] != 'R') continue;
        CursorReport report{.at = at, .end = end + 1};
        const std::string_view numbers = reply.substr(at + 2, end - at - 2);
        const size_t semicolon = numbers.find(';');
        const auto number = [](std::string_view digits) {
            int value = 0;
            for (char c : digits.substr(0, 4)) {
                if (c < '0' || c > '9') break;
                value = value * 10 + (c - '0');
            }
            return value == 0 ? 1 : value;
        };
        report.row = number(numbers.substr(0, semicolon));
        if (semicolon != std::string_view::npos)
            report.column = number(numbers.substr(semicolon + 1));
        reports.push_back(report);
    }
    return reports;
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

/// Collects the caller's answers into `reply` until `wanted` whole cursor reports are in or
/// the time reaches `untilMs`, sleeping on the line meanwhile; once one report is in, the rest
/// get kSecondReportMs more at most. A hang-up ends the wait at once.
std::vector<CursorReport> AwaitCursorReports(Door& door, std::string& reply, int64_t untilMs,
                                             size_t wanted) {
    CommPort& port = door.io.port;
    Clock& clock = door.io.clock;
    bool firstSeen = false;
    for (;;) {
        while (port.CharsWaiting() != 0) reply += static_cast<char>(port.ReadChar());
        std::vector<CursorReport> reports = CursorReports(reply);
        if (reports.size() >= wanted) return reports;
        const int64_t now = clock.MonotonicMs();
        if (!reports.empty() && !firstSeen) {
            firstSeen = true;
            untilMs = std::min(untilMs, now + kSecondReportMs);
        }
        if (now >= untilMs || port.CarrierLost() != 0) return reports;
        // The seat is answered meanwhile (reading the local keys serves it); the keys queue.
        PumpLocalKeys(door);
        door.io.console.Present();
        const int fds[] = {port.InputDescriptor(), door.io.keyboard.InputDescriptor()};
        clock.WaitReadable(fds, static_cast<int>(untilMs - now));
    }
}

/// A RIP terminal's answer names RIP in some case.
void NoteRipAnswer(DoorSession& s, std::string_view answer) {
    if (ApplyCaseMode(answer, 1).find("RIP") != std::string::npos) s.screen.ripActive = true;
}

/// The caller's character set from here on.
void SettleCharacterSet(Door& door, bool utf8, std::string how) {
    door.callerCharset = utf8 ? "UTF-8" : "CP437";
    door.charsetHow = std::move(how);
    if (utf8) door.io.port.SetUtf8Line(true);
}

/// The caller's terminal is ANSI; what else it sent is not the caller's typing.
void TakeAnsiAnswer(Door& door) {
    door.session.screen.ansiActive = true;
    door.io.port.PurgeInput();
}

/// The terminal answered with whole cursor reports. Around them may stand its RIP answer
/// (`ripDueMs` set while one is awaited): before or between them it counts now; one not in
/// yet, or still coming in after them, is watched for among the caller's keys until the end of
/// the RIP window. Two reports a column apart on the same row tell a UTF-8
/// terminal (the probe character between the requests took one cell).
void TakeCursorReports(Door& door, const std::string& reply,
                       const std::vector<CursorReport>& reports, std::optional<int64_t> ripDueMs) {
    DoorSession& s = door.session;
    if (ripDueMs) {
        std::string others;
        size_t from = 0;
        for (const CursorReport& r : reports) {
            others += reply.substr(from, r.at - from);
            from = r.end;
        }
        // What came after the reports is a RIP answer's start at most: the key filter takes
        // it, with the rest that may follow.
        NoteRipAnswer(s, others);
        if (!s.screen.ripActive) {
            door.ripAnswerDueMs = *ripDueMs;
            door.callerKeys.WatchForRipAnswer();
            const int64_t now = door.io.clock.MonotonicMs();
            for (size_t i = from; i < reply.size(); ++i) {
                door.callerKeys.Feed(static_cast<uint8_t>(reply[i]), now);
            }
        }
    }
    if (!door.charsetForced) {
        const bool utf8 = reports.size() >= 2 && reports[1].row == reports[0].row &&
                          reports[1].column == reports[0].column + 1;
        // One report alone answered the ANSI probe, not the character set's.
        SettleCharacterSet(door, utf8, reports.size() >= 2 ? "found" : door.charsetHow);
    }
    TakeAnsiAnswer(door);
}

/// The SysOp's record of the caller's character set, in the door's log.
void LogCharacterSet(Door& door) {
    std::string how = door.charsetHow;
    if (how == "found") how = "found by the terminal probe";
    LogForSysop(door, "caller's terminal: " + door.callerCharset + " (" + how + ")");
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
    if (s.port.useFossil) {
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
    if (s.port.localMode) {
        s.screen.ansiActive = true;
        return;
    }
    CommPort& port = door.io.port;
    Clock& clock = door.io.clock;
    const std::string ripQuery = s.screen.escapeText + "[!";
    const std::string cursorRequest = s.screen.escapeText + "[6n";
    // Unless the character set is forced, the first request is two: the probe character
    // stands between them.
    const bool probeCharset = !door.charsetForced;
    const std::string firstRequest =
        probeCharset ? kProbeStart + cursorRequest + kCharsetProbe + cursorRequest + kProbeErase
                     : cursorRequest;
    const size_t firstReports = probeCharset ? 2 : 1;
    if (probeCharset) door.charsetHow = "no answer to the character-set probe";
    door.io.console.Present();
    port.PurgeInput();
    std::string reply;
    // Where the answer to the cursor request can start in `reply`: after the RIP answer.
    size_t ansiFrom = 0;
    // The RIP query and the first cursor request go out together. A terminal that answers in
    // the order it is asked has its RIP answer in once its reports are; one whose RIP answer
    // comes later still has it taken up to the end of the RIP window. A terminal that answers
    // nothing still gets the full waits.
    int64_t windowEnd = clock.MonotonicMs();
    std::optional<int64_t> ripDueMs;
    if (s.screen.ripProbeWanted) {
        port.SendString(ripQuery + firstRequest);
        windowEnd += WaitUnitsToMs(kRipWaitUnits);
        ripDueMs = windowEnd;
        const std::vector<CursorReport> reports =
            AwaitCursorReports(door, reply, windowEnd, firstReports);
        if (!reports.empty()) {
            TakeCursorReports(door, reply, reports, ripDueMs);
            LogCharacterSet(door);
            return;
        }
        NoteRipAnswer(s, reply);
        ansiFrom = UnfinishedReportStart(reply);
    }
    for (int attempt = 0; attempt < kAnsiAttempts; ++attempt) {
        if (port.CarrierLost() != 0) return;  // the hang-up is served by the caller's next step
        const bool first = attempt == 0;
        if (!first || !s.screen.ripProbeWanted) {
            port.PurgeInput();
            reply.clear();
            ansiFrom = 0;
            windowEnd = clock.MonotonicMs();
            port.SendString(first ? firstRequest : cursorRequest);
        }
        windowEnd += WaitUnitsToMs(kAnsiWaitUnits);
        const std::vector<CursorReport> reports =
            AwaitCursorReports(door, reply, windowEnd, first ? firstReports : 1);
        if (!reports.empty()) {
            // A RIP answer that came after the first second is still the terminal's answer.
            TakeCursorReports(door, reply, first ? reports : std::vector{reports.front()},
                              first ? ripDueMs : std::nullopt);
            LogCharacterSet(door);
            return;
        }
        // An answer that is not a whole report still names ANSI by its "[".
        if (reply.find('[', ansiFrom) != std::string::npos) {
            TakeAnsiAnswer(door);
            break;
        }
    }
    if (!door.charsetForced) SettleCharacterSet(door, false, door.charsetHow);
    LogCharacterSet(door);
}

void AwaitLateRipAnswer(Door& door) {
    if (!door.ripAnswerDueMs) return;
    const int64_t due = *door.ripAnswerDueMs;
    CommPort& port = door.io.port;
    Clock& clock = door.io.clock;
    for (;;) {
        FeedCallerBytes(door);
        const int64_t now = clock.MonotonicMs();
        if (door.session.screen.ripActive || now >= due || port.CarrierLost() != 0) break;
        // The seat is answered meanwhile (reading the local keys serves it); the keys queue.
        PumpLocalKeys(door);
        door.io.console.Present();
        const int fds[] = {port.InputDescriptor(), door.io.keyboard.InputDescriptor()};
        clock.WaitReadable(fds, static_cast<int>(due - now));
    }
    door.ripAnswerDueMs.reset();
}

}  // namespace zorvane
