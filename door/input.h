#pragma once
// The door's one input operation: every question, menu key, ENTER pause and chat line is a call
// of GetInput. While it waits it keeps the session alive (inactivity and time checks, carrier,
// the status line, the SysOp's keys) and sleeps in the operating system between polls.
#include <string_view>

#include "session/door.h"

namespace zorvane {

/// Reads one entry from the caller's line and the local keyboard into `lastKeys`.
/// - `maxLength` 0: no limit; above 0 the entry (wrapped lines included) holds at most that many
///   characters, further ones are refused with a bell unless `returnAtMax` is 1, which ends the
///   call as soon as the entry is full.
/// - `timeoutSeconds` 0: none; otherwise once more than |timeoutSeconds| seconds have passed
///   `lastKeys` is "-1" and the call ends without a line end.
/// - `prompt` is shown first at (`row`, `col`) (0 keeps the tracked position) with colour codes.
/// - `echo` 1 shows typed characters in `echoFg`/`echoBg`; anything else shows nothing.
/// A normal end (ENTER, or the entry full with `returnAtMax`) sends a line end unless
/// `noNewLineAfterInput` asked otherwise. During chat, ESC on the local keyboard ends the call
/// with `lastKeys` = ESC. Carrier loss, the time limits and F8 end the program from inside.
void GetInput(Door& door, i16 maxLength, i32 timeoutSeconds, i16 echoFg, i16 echoBg,
              i16 returnAtMax, std::string_view prompt, i16 promptFg, i16 promptBg, i16 row,
              i16 col, i16 echo);

/// The code of a key text: its first byte plus 256 times its second, a missing byte counting 0
/// (ESC gives 27, cursor up 0x4800, F10 0x4400).
i16 KeyCodeOf(std::string_view key);

}  // namespace zorvane
