#include "door/chat.h"

#include <algorithm>
#include <string>

#include "display/output_engine.h"
#include "door/continue_prompts.h"
#include "door/input.h"
#include "door/screen_copy.h"
#include "session/status_line.h"
#include "session/time_accounting.h"

namespace zorvane {
namespace {

constexpr i16 kChatFirstRow = 3;

/// chatActive is 1 while the chat runs, and the chat's clock runs with it; however the chat is
/// left, the minutes chatted are given back to the caller and chatActive is 0 again, so an
/// error screen shown on the way out is not taken for a chat.
class ChatActive {
  public:
    explicit ChatActive(Door& door) : door_(door) {
        door_.session.screen.chatActive = 1;
        door_.chat = Door::ChatClock{MinutesInDoorNow(door_)};
    }
    ~ChatActive() {
        GiveMinutesBack();
        End();
    }
    /// Moves the minutes chatted into the SysOp's adjustment and stops the chat's clock.
    void GiveMinutesBack() {
        if (!door_.chat) return;
        DoorSession& s = door_.session;
        const long long minutes = ChatMinutesSoFar(door_);
        door_.chat.reset();
        s.writeBack.sysopTimeAdjust = static_cast<i16>(
            std::clamp<long long>(s.writeBack.sysopTimeAdjust - minutes, INT16_MIN, INT16_MAX));
    }
    void End() { door_.session.screen.chatActive = 0; }
    ChatActive(const ChatActive&) = delete;
    ChatActive& operator=(const ChatActive&) = delete;

  private:
    Door& door_;
};

void ShowChatTime(Door& door, const std::string& label) {
    DoorSession& s = door.session;
    ShowText(door, label + TimeHhMm(door.io.clock.Now()),
             {.fg = 15, .row = s.screen.cursorRow, .col = s.screen.cursorColumn, .newLine = true});
}

/// Chat lines until the SysOp presses ESC: each is one input call both sides type into, echoed
/// in bright green; ENTER ends a line, long lines wrap.
void ChatLines(Door& door) {
    DoorSession& s = door.session;
    s.input.lastKeys.clear();  // the interrupted entry is kept aside and cannot end the chat
    for (;;) {
        door.io.console.Model().SetCursor(s.screen.cursorRow, s.screen.cursorColumn);
        if (s.input.lastKeys == s.screen.escapeText) break;
        GetInput(door, {.echoFg = 10, .returnAtMax = true, .promptFg = 11, .echo = true});
    }
}

}  // namespace

void RunChat(Door& door) {
    DoorSession& s = door.session;
    const i16 displayBefore = s.screen.displayOn;
    // Chat is always shown on the SysOp's screen, with the status line.
    s.screen.displayOn = -1;
    FollowDisplaySwitch(door);

    SavedScreen screen;
    SaveLocalScreen(door, screen, 0, 1);
    const InterruptedInput interrupted = RememberInput(door);

    ClearScreen(door, 0);
    ShowChatTime(door, "Sysop CHAT active at ");
    ChatActive active(door);
    s.screen.cursorRow = kChatFirstRow;
    s.screen.cursorColumn = 1;
    ChatLines(door);

    s.input.lastKeys.clear();
    NewLines(door, 2);
    ShowChatTime(door, "Sysop CHAT ended at ");
    active.GiveMinutesBack();
    UpdateStatusLine(door);

    active.End();
    s.screen.displayOn = displayBefore;
    FollowDisplaySwitch(door);

    PressEnter(door);
    ReplayScreen(door, screen);
    RestoreInput(door, interrupted);
}

}  // namespace zorvane
