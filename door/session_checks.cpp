#include "door/session_checks.h"

#include <algorithm>
#include <string>

#include "display/output_engine.h"
#include "display/screen_helpers.h"
#include "door/exit_door.h"
#include "door/terminal_detect.h"

namespace zorvane {
namespace {

constexpr i16 kDefaultInactivityLimit = 300;
constexpr i16 kShortestInactivityLimit = 60;

/// "Keyboard timeout after 5.0 minutes . . ." for 300 seconds, "1.50" for 90, "1.8" for 65.
std::string TimeoutText(i16 limitSeconds) {
    const int wholeMinutes = limitSeconds / 60;
    const int hundredths = (limitSeconds % 60) * 100 / 60;
    return "Keyboard timeout after " + std::to_string(wholeMinutes) + "." +
           std::to_string(hundredths) + " minutes . . .";
}

/// The two windows of idle seconds, both ends included, in which a remote caller's port is
/// closed and reopened, so a line the driver lost hold of is found again or found gone.
struct IdleWindow {
    int64_t first;
    int64_t last;
};
constexpr IdleWindow kRefreshWindows[] = {{50, 55}, {110, 115}};

bool InRefreshWindow(int64_t idleSeconds) {
    for (const IdleWindow& w : kRefreshWindows) {
        if (idleSeconds >= w.first && idleSeconds <= w.last) return true;
    }
    return false;
}

/// A session whose port is refreshed: remote, or given a remote rate.
bool RefreshesPort(const DoorSession& s) {
    return s.port.localMode == 0 || s.port.connectSpeed != "LOCAL";
}

i16 EffectiveInactivityLimit(i16 limit) {
    return limit < kShortestInactivityLimit ? kDefaultInactivityLimit : limit;
}

void RefreshIdlePort(Door& door) {
    CommPort& port = door.io.port;
    port.EnableCarrierEvent(false);
    // The caller's terminal stays raw while the port is closed: no echo, and a Ctrl-C is a key.
    port.PortCloseForReopen();
    WaitSeconds(door, 2);
    OpenCallerLine(door, true);
    // A device that did not open again has no carrier to offer either.
    if (!port.IsOpen() || port.CarrierLost() != 0) OnCarrierLost(door);
    port.EnableCarrierEvent(true);
    door.session.port.localMode = 0;
}

}  // namespace

void CheckInactivity(Door& door) {
    DoorSession& s = door.session;
    Clock& clock = door.io.clock;
    if (s.input.lastKeyTime < 1) s.input.lastKeyTime = ClockSeconds(clock);
    // Idle time runs on the clock that never jumps: midnight or a clock set back an hour
    // neither ends the call nor hides a caller who has gone.
    const int64_t idleSeconds = (clock.MonotonicMs() - door.lastKeyMs) / 1000;
    s.input.inactivityLimit = EffectiveInactivityLimit(s.input.inactivityLimit);

    if (idleSeconds > s.input.inactivityLimit) {
        NewLines(door, 2);
        ShowText(door, TimeoutText(s.input.inactivityLimit),
                 {.fg = 12, .beep = true, .newLine = true, .centre = true});
        WaitSeconds(door, 3);
        ExitDoor(door, "Y");
    }
    if (s.writeBack.minutesLeft < 2) {
        NewLines(door, 1);
        ShowText(door, "Sorry, but your time has expired!",
                 {.fg = 12, .beep = true, .newLine = true, .centre = true});
        ExitDoor(door, "Y");
    }
    door.io.console.Model().SetCursor(s.screen.cursorRow, s.screen.cursorColumn);
    if (RefreshesPort(s) && InRefreshWindow(idleSeconds)) RefreshIdlePort(door);
}

int64_t NextCheckDueMs(Door& door) {
    const DoorSession& s = door.session;
    const int64_t now = door.io.clock.MonotonicMs();
    if (s.writeBack.minutesLeft < 2) return now;
    // Idle time counts whole seconds since the last key: the limit of 300 acts at 301.
    const int64_t limitSeconds = EffectiveInactivityLimit(s.input.inactivityLimit);
    int64_t due = door.lastKeyMs + (limitSeconds + 1) * 1000;
    if (RefreshesPort(s)) {
        const int64_t idleSeconds = (now - door.lastKeyMs) / 1000;
        for (const IdleWindow& w : kRefreshWindows) {
            if (idleSeconds <= w.last) {
                due = std::min(due, door.lastKeyMs + w.first * 1000);
                break;
            }
        }
    }
    return std::max(due, now);
}

void OnCarrierLost(Door& door) {
    DoorSession& s = door.session;
    door.io.port.EnableCarrierEvent(false);
    if (s.screen.displayOn == -1) {
        ClearScreen(door, 0);
        ConsoleModel& model = door.io.console.Model();
        model.SetCursor(10, 20);
        model.SetAttribute(MakeAttribute(12, 0));
        model.Write("Carrier lost ...");
        model.SetAttribute(MakeAttribute(11, 0));
        model.Write(" Loading " + s.bbs.bbsName + "\r\n");
        // A line that never opened keeps its reason in front of the SysOp.
        const std::string& reason = door.io.port.OpenError();
        if (!reason.empty()) model.Write("\r\nCannot open the caller's line: " + reason + "\r\n");
    }
    ExitDoor(door, "N");
}

}  // namespace zorvane
