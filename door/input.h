#pragma once
// The door's one input operation: every question, menu key, ENTER pause and chat line is a call
// of GetInput. While it waits it keeps the session alive (inactivity and time checks, carrier,
// the status line, the SysOp's keys) and sleeps in the operating system between polls.
#include <string_view>

#include "session/door.h"

namespace zorvane {

/// What GetInput asks for; a call names what it needs and every other field keeps its default
/// (GetInput(door, {.maxLength = 1, .echoFg = 10, .returnAtMax = true, .promptFg = 11})).
struct InputRequest {
    /// 0: no limit; above 0 the entry (wrapped lines included) holds at most that many
    /// characters, and further ones are refused with a bell unless `returnAtMax`.
    i16 maxLength = 0;
    /// 0: none; otherwise the call ends once more than |timeoutSeconds| seconds have passed.
    i32 timeoutSeconds = 0;
    i16 echoFg = 7;  ///< the colours typed characters are shown in
    i16 echoBg = 0;
    bool returnAtMax = false;      ///< the call ends as soon as the entry is full
    std::string_view prompt = {};  ///< shown first, with colour codes, at (`row`, `col`)
    i16 promptFg = 7;
    i16 promptBg = 0;
    i16 row = 0;  ///< 0 keeps the tracked position
    i16 col = 0;
    bool echo = false;  ///< typed characters are shown
};

/// How an entry ended.
enum class InputEnd {
    kEntered,   ///< ENTER, the entry full with returnAtMax, or ESC on the local keyboard in chat
    kTimedOut,  ///< the call's time-out passed; `lastKeys` is empty and no line end was sent
};

/// Reads one entry from the caller's line and the local keyboard into `lastKeys`. A normal end
/// sends a line end unless `noNewLineAfterInput` asked otherwise. During chat, ESC on the local
/// keyboard ends the call with `lastKeys` = ESC. Carrier loss, the time limits and F8 end the
/// program from inside.
InputEnd GetInput(Door& door, const InputRequest& request);

/// The code of a key text: its first byte plus 256 times its second, a missing byte counting 0
/// (ESC gives 27, cursor up 0x4800, F10 0x4400).
i16 KeyCodeOf(std::string_view key);

}  // namespace zorvane
