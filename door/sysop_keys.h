#pragma once
// The SysOp's keys on the local keyboard, served from inside every input wait.
#include <string_view>

#include "session/door.h"

namespace zorvane {

/// Acts on a local key: one character, or 0 and a scan code for an extended key. Up and Down
/// give and take 5 minutes, Left and Right lower and raise the security level, HOME shows or
/// hides the key legend, F3, F4 and F7 flip the printer, page-bell and alarm flags (legend
/// shown), F5 opens the SysOp's shell, F8 sends the caller back with the goodbye text (ends the
/// program), F9 switches the local display, F10 opens chat, Alt-X and Alt-N set or clear the
/// SysOp-next mark of a PCBoard session; each change is shown on the status rows at once.
/// Returns true when the input call that read it must end at once (ESC during chat); ordinary
/// typing keys have no effect here.
bool HandleSysopKey(Door& door, std::string_view key);

}  // namespace zorvane
