#pragma once
// The port line of the text drop files that name the caller's serial port as "COM" and a
// number (DOOR.SYS line 1, CALLINFO.BBS line 29).
#include <string>
#include <string_view>

#include "session/door_session.h"

namespace zorvane {

/// `text` with the letters a to z upper-cased; every other byte kept.
std::string UpperAscii(std::string_view text);

/// Sets comPort from comPortName: the number after its first three characters ("COM2:" gives
/// 2). A port outside 1 to 15 (COM0:, COM16:, no number) makes the session local: comPort 0,
/// localMode set, connectSpeed "LOCAL". A port text shorter than three characters cannot be
/// split and raises 5 (illegal function call) at location 0.
void ApplyPortRule(DoorSession& session);

}  // namespace zorvane
