#include "door/chat.h"

#include <algorithm>
#include <string>

#include "display/output_engine.h"
#include "door/continue_prompts.h"
#include "door/input.h"
#include "door/screen_copy.h"
#include "door/status_line.h"

namespace zorvane {
namespace {

constexpr uint8_t kPlainColour = 0x07;
constexpr i16 kChatFirstRow = 3;

/// Where chat began: the clock that never jumps and the wall clock's second then, so the chat
/// minutes are the wall-clock minute boundaries passed (23:58 to 00:03 is 5) while a clock set
/// back or forward meanwhile gives back nothing more or less.
struct ChatStart {
    int64_t ms;
    int second;
};

ChatStart StartOfChat(Clock& clock) {
    return {clock.MonotonicMs(), clock.Now().second};
}

long long ChatMinutes(Clock& clock, const ChatStart& start) {
    const int64_t elapsedMs = std::max<int64_t>(0, clock.MonotonicMs() - start.ms);
    return (start.second * 1000LL + elapsedMs) / 60000;
}

/// chatActive is 1 while the chat runs; it is 0 again however the chat is left, so an error
/// screen shown on the way out is not taken for a chat.
class ChatActive {
  public:
    explicit ChatActive(DoorSession& s) : s_(s) { s_.chatActive = 1; }
    ~ChatActive() { End(); }
    void End() { s_.chatActive = 0; }
    ChatActive(const ChatActive&) = delete;
    ChatActive& operator=(const ChatActive&) = delete;

  private:
    DoorSession& s_;
};

void ShowChatTime(Door& door, const std::string& label) {
    DoorSession& s = door.session;
    ShowText(door, label + TimeHhMm(door.io.clock.Now()), 15, 0, 0, 0, s.cursorRow, s.cursorColumn,
             1, 0, 0, 0);
}

/// Chat lines until the SysOp presses ESC: each is one input call both sides type into, echoed
/// in bright green; ENTER ends a line, long lines wrap.
void ChatLines(Door& door) {
    DoorSession& s = door.session;
    s.lastKeys.clear();  // the interrupted entry is kept aside and cannot end the chat
    for (;;) {
        door.io.console.Model().SetCursor(s.cursorRow, s.cursorColumn);
        if (s.lastKeys == s.escapeText) break;
        GetInput(door, 0, 0, 10, 0, 1, "", 11, 0, 0, 0, 1);
    }
}

}  // namespace

void RunChat(Door& door) {
    DoorSession& s = door.session;
    ConsoleModel& model = door.io.console.Model();
    const i16 displayBefore = s.displayOn;
    // Chat is always shown on the SysOp's screen; rows 24 and 25 go back to the status line.
    s.displayOn = -1;
    if (displayBefore != -1) model.SetWindow(1, kLastDoorRow);

    SavedScreen screen;
    SaveLocalScreen(door, screen, 0, 1);
    const InterruptedInput interrupted = RememberInput(door);

    ClearScreen(door, 0);
    ShowChatTime(door, "Sysop CHAT active at ");
    const ChatStart start = StartOfChat(door.io.clock);

    ChatActive active(s);
    s.cursorRow = kChatFirstRow;
    s.cursorColumn = 1;
    ChatLines(door);

    s.lastKeys.clear();
    NewLines(door, 2);
    ShowChatTime(door, "Sysop CHAT ended at ");
    // The minutes spent chatting are given back to the caller.
    const long long minutes = ChatMinutes(door.io.clock, start);
    s.sysopTimeAdjust =
        static_cast<i16>(std::clamp<long long>(s.sysopTimeAdjust - minutes, INT16_MIN, INT16_MAX));
    UpdateStatusLine(door);

    active.End();
    s.displayOn = displayBefore;
    if (displayBefore == 0) {
        model.SetAttribute(kPlainColour);
        model.SetWindow(1, ConsoleModel::kRows);
        model.ClearWindow();
    }

    PressEnter(door);
    ReplayScreen(door, screen);
    RestoreInput(door, interrupted);
}

}  // namespace zorvane
