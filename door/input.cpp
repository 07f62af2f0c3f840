#include "door/input.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <string>

#include "display/output_engine.h"
#include "display/screen_helpers.h"
#include "door/session_checks.h"
#include "door/sysop_keys.h"
#include "platform/os/memory_release.h"
#include "session/caller_keys.h"
#include "session/events.h"
#include "session/status_line.h"

namespace zorvane {
namespace {

constexpr uint8_t kBackspace = 8;
constexpr uint8_t kEnter = 13;
constexpr int kWrappedSlots = 20;
constexpr int kStatusBeatSeconds = 30;

bool IsByte(std::string_view key, uint8_t byte) {
    return key.size() == 1 && static_cast<uint8_t>(key[0]) == byte;
}
bool IsPrintable(std::string_view key) {
    return key.size() == 1 && static_cast<uint8_t>(key[0]) >= 32 &&
           static_cast<uint8_t>(key[0]) <= 127;
}
bool IsHighCharacter(std::string_view key) {
    return key.size() == 1 && static_cast<uint8_t>(key[0]) >= 128;
}

/// One call's working state: the entry wrapped off earlier screen lines, oldest first.
struct Entry {
    std::array<std::string, kWrappedSlots> wrapped;
    int wrappedCount = 0;
    size_t wrappedLength = 0;
    i16 startColumn = 1;

    void RecountWrapped() {
        wrappedLength = 0;
        for (int i = 0; i < wrappedCount; ++i) wrappedLength += wrapped[i].size();
    }
    std::string Joined(const std::string& tail) const {
        std::string all;
        for (int i = 0; i < wrappedCount; ++i) all += wrapped[i];
        return all + tail;
    }
};

/// The poll's remote character: the caller's next key, "" when there is none (an escape
/// sequence gives none, and a FOSSIL session's "*" cannot be typed into an answer).
std::string ReadRemoteCharacter(Door& door) {
    DoorSession& s = door.session;
    if (s.port.localMode != 0) return {};
    const int key = TakeCallerKey(door);
    if (key <= 0) return {};
    const auto code = static_cast<uint8_t>(key);
    if (s.port.useFossil == 1 && code == '*') return {};
    return std::string(1, static_cast<char>(code));
}

/// The poll's local key: "", one character, or 0 and a scan code.
std::string ReadLocalKey(Door& door) {
    const int key = TakeLocalKey(door);
    if (key < 0) return {};
    std::string text(1, static_cast<char>(key));
    if (key == 0) {
        const int scanCode = TakeLocalKey(door);
        if (scanCode >= 0) text += static_cast<char>(scanCode);
    }
    return text;
}

/// What a call's own checks go by: its time-out, and the second of the day of the last
/// half-minute boundary at which it redrew the status line (-1: none yet).
struct CallTimer {
    int64_t startMs = 0;
    i32 timeoutSeconds = 0;
    i32 beatSecond = -1;
};

/// True at a second of the day that is a multiple of 30 whose redraw is still to come: the
/// status line is redrawn once in every half minute the call spans, however often (or seldom)
/// the loop polls in between.
bool StatusBeatDue(const CallTimer& call, i32 second) {
    return second % kStatusBeatSeconds == 0 && second != call.beatSecond;
}

/// When the status line is next redrawn: now when this half minute's redraw is still to come,
/// else the start of the next second of the clock shown that is a multiple of 30 (which also
/// brings every new minute to the clock on the status line).
int64_t NextStatusBeatMs(Clock& clock, const CallTimer& call) {
    const int64_t now = clock.MonotonicMs();
    const WallTime t = clock.Now();
    const i32 second = t.hour * 3600 + t.minute * 60 + t.second;
    if (StatusBeatDue(call, second)) return now;
    return now + (kStatusBeatSeconds - second % kStatusBeatSeconds) * 1000LL - t.millisecond;
}

/// The earliest moment any check of the poll could change anything: the status beat, the
/// session's checks (time-out, refresh windows, time limit) and the call's own time-out. Keys,
/// hang-ups and signals wake the wait by themselves.
int64_t NextDueMs(Door& door, const CallTimer& call) {
    Clock& clock = door.io.clock;
    int64_t due = std::min(NextStatusBeatMs(clock, call), NextCheckDueMs(door));
    if (call.timeoutSeconds != 0) {
        const int64_t limit = std::abs(static_cast<int64_t>(call.timeoutSeconds));
        due = std::min(due, call.startMs + (limit + 1) * 1000);
    }
    return due;
}

void NoteKeystroke(Door& door) {
    door.session.input.lastKeyTime = ClockSeconds(door.io.clock);
    door.lastKeyMs = door.io.clock.MonotonicMs();
}

void BackspaceStep(Door& door, Entry& entry) {
    DoorSession& s = door.session;
    if (!s.input.lastKeys.empty()) {
        const CellPosition blanked = LocalBackspace(door);
        s.screen.cursorRow = blanked.row;
        s.screen.cursorColumn = blanked.column;
        if (s.port.localMode == 0) {
            door.io.port.SendString(s.screen.backspaceText + s.screen.spaceText +
                                    s.screen.backspaceText);
        }
        s.input.lastKeys.pop_back();
        door.io.console.Model().SetCursor(s.screen.cursorRow, s.screen.cursorColumn);
        door.io.console.Model().SetCursorVisible(true);
    }
    if (s.input.lastKeys.empty() && entry.wrappedCount > 0) {
        const int last = entry.wrappedCount - 1;
        s.input.lastKeys = entry.wrapped[last];
        const size_t length = s.input.lastKeys.size();
        const auto column = static_cast<i16>(last == 0 ? length + entry.startColumn : length + 1);
        const auto row = static_cast<i16>(s.screen.cursorRow - 1);
        ShowText(door, "", {.fg = 15, .row = row, .col = column});
        entry.wrapped[last].clear();
        --entry.wrappedCount;
        entry.RecountWrapped();
    }
}

/// Moves the last word of a line that reached the screen edge to the next line.
void WrapAtEdge(Door& door, Entry& entry, i16 echoFg, i16 echoBg) {
    DoorSession& s = door.session;
    if (s.screen.cursorColumn < kScreenColumns) return;
    const size_t blank = s.input.lastKeys.rfind(' ');
    // With every slot in use (an entry of some 1,600 characters) the line no longer wraps.
    if (blank == std::string::npos || entry.wrappedCount == kWrappedSlots) return;
    const size_t head = blank + 1;
    const std::string tail = s.input.lastKeys.substr(head);
    entry.wrapped[entry.wrappedCount++] = s.input.lastKeys.substr(0, head);
    entry.wrappedLength += head;
    const int column =
        s.screen.cursorColumn - static_cast<int>(s.input.lastKeys.size()) + static_cast<int>(head);
    s.screen.cursorColumn =
        static_cast<i16>(std::clamp(column, 1, static_cast<int>(kScreenColumns)));
    s.screen.rawEcho = 1;
    ShowText(door, std::string(tail.size(), ' '),
             {.fg = echoFg,
              .bg = echoBg,
              .row = s.screen.cursorRow,
              .col = s.screen.cursorColumn,
              .newLine = true});
    s.screen.rawEcho = 1;
    ShowText(door, tail,
             {.fg = echoFg, .bg = echoBg, .row = s.screen.cursorRow, .col = s.screen.cursorColumn});
    s.input.lastKeys = tail;
}

enum class Step { kGoOn, kDone };

/// Enters one typed character; kDone when the entry is full and the call returns at its limit.
Step CharacterStep(Door& door, Entry& entry, char character, i16 maxLength, i16 returnAtMax,
                   i16 echoFg, i16 echoBg, i16 echo) {
    DoorSession& s = door.session;
    NoteKeystroke(door);
    s.screen.rawEcho = 1;
    const auto limit = static_cast<size_t>(maxLength);
    if (maxLength > 0 && s.input.lastKeys.size() + entry.wrappedLength >= limit &&
        returnAtMax == 0) {
        ShowText(door, "", {.fg = 15, .beep = true});
        return Step::kGoOn;
    }
    if (echo == 1) ShowText(door, std::string(1, character), {.fg = echoFg, .bg = echoBg});
    s.screen.rawEcho = 0;
    s.input.lastKeys += character;
    WrapAtEdge(door, entry, echoFg, echoBg);
    if (maxLength > 0 && s.input.lastKeys.size() + entry.wrappedLength >= limit &&
        returnAtMax == 1) {
        return Step::kDone;
    }
    return Step::kGoOn;
}

}  // namespace

i16 KeyCodeOf(std::string_view key) {
    const int first = key.size() > 0 ? static_cast<uint8_t>(key[0]) : 0;
    const int second = key.size() > 1 ? static_cast<uint8_t>(key[1]) : 0;
    return static_cast<i16>(static_cast<uint16_t>(first + 256 * second));
}

void GetInput(Door& door, i16 maxLength, i32 timeoutSeconds, i16 echoFg, i16 echoBg,
              i16 returnAtMax, std::string_view prompt, i16 promptFg, i16 promptBg, i16 row,
              i16 col, i16 echo) {
    DoorSession& s = door.session;
    Clock& clock = door.io.clock;
    door.io.console.Model().SetCursorVisible(true);
    s.input.lastKeys.clear();
    NoteKeystroke(door);
    CallTimer call;
    call.startMs = clock.MonotonicMs();
    call.timeoutSeconds = timeoutSeconds;
    Entry entry;
    entry.startColumn = s.screen.cursorColumn;
    bool localWentLast = false;
    ShowText(door, prompt,
             {.fg = promptFg, .bg = promptBg, .row = row, .col = col, .colourCodes = true});
    // The screen is out; what its output freed goes back before the caller is waited for.
    ReleaseFreeMemory();

    for (;;) {
        ServeEvents(door);
        CheckInactivity(door);
        const i32 now = ClockSeconds(clock);
        if (StatusBeatDue(call, now)) {
            UpdateStatusLine(door);
            call.beatSecond = now;
        }

        if (s.port.localMode == 0 && door.io.port.CarrierLost() != 0) OnCarrierLost(door);
        // One key a poll, the two sides taking turns while both have keys waiting: when both
        // type at once (in chat, say) one side's key waits for the next poll instead of being
        // dropped, and neither side's typing holds the other's back.
        std::string local;
        std::string remote;
        if (localWentLast) remote = ReadRemoteCharacter(door);
        if (remote.empty()) local = ReadLocalKey(door);
        if (!localWentLast && local.empty()) remote = ReadRemoteCharacter(door);
        localWentLast = !local.empty();

        if (IsByte(remote, kBackspace) || IsByte(local, kBackspace)) {
            BackspaceStep(door, entry);
        } else if (IsByte(remote, kEnter) || IsByte(local, kEnter)) {
            break;
        } else if ((IsPrintable(remote) || IsPrintable(local)) && !IsHighCharacter(remote) &&
                   !IsHighCharacter(local)) {
            const char character = IsPrintable(local) ? local[0] : remote[0];
            if (CharacterStep(door, entry, character, maxLength, returnAtMax, echoFg, echoBg,
                              echo) == Step::kDone) {
                break;
            }
        }

        if (!local.empty()) {
            NoteKeystroke(door);
            const int64_t keyStartMs = clock.MonotonicMs();
            if (HandleSysopKey(door, local)) {
                s.input.lastKeys = s.screen.escapeText;
                return;
            }
            // Chat or the SysOp's shell ran inside this call: their minutes are not the
            // caller's delay, so the call's time-out does not count them.
            call.startMs += clock.MonotonicMs() - keyStartMs;
        }

        // Durations run on the clock that never jumps, so midnight or a clock change cannot
        // cut a call short or stretch it.
        const int64_t elapsedSeconds = (clock.MonotonicMs() - call.startMs) / 1000;
        if (timeoutSeconds != 0 &&
            elapsedSeconds > std::abs(static_cast<int64_t>(timeoutSeconds))) {
            s.input.lastKeys = "-1";
            return;
        }

        // Sleep only when nothing is left to take; bytes already received are handled at once,
        // and so is a hang-up the line has just reported. The sleep lasts until a key, a
        // hang-up or a signal, or until the next moment a check could change anything: every
        // check runs again then, and between such moments none of them would do a thing.
        if (door.localKeys.empty() && (s.port.localMode != 0 || !CallerInputWaiting(door)) &&
            !door.io.port.CarrierLossPending()) {
            const int64_t sleepMs = NextDueMs(door, call) - clock.MonotonicMs();
            if (sleepMs > 0) {
                WaitForInput(door, static_cast<int>(std::min<int64_t>(
                                       sleepMs, std::numeric_limits<int>::max())));
            }
        }
    }

    if (s.input.noNewLineAfterInput == 1) {
        s.input.noNewLineAfterInput = 0;
    } else {
        NewLines(door, 1);
    }
    if (entry.wrappedCount > 0) s.input.lastKeys = entry.Joined(s.input.lastKeys);
}

}  // namespace zorvane
