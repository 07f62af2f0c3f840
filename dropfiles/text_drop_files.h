#pragma once
// The bytes the writers of the text drop files put into DOOR.SYS, USERINFO.DAT and
// CALLINFO.BBS, built from the session without touching a file.
#include <string>

#include "session/door_session.h"

namespace zorvane {

/// DOOR.SYS as WriteDoorSys writes it: 32 lines, 33 with the main directory, 52 with both
/// directories; CR LF after every line.
std::string DoorSysText(const DoorSession& session);

/// USERINFO.DAT as WriteUserInfo writes it: 19 lines, CR LF after every line.
std::string UserInfoText(const DoorSession& session);

/// CALLINFO.BBS as WriteCallInfo writes it: 36 lines, CR LF after every line.
std::string CallInfoText(const DoorSession& session);

}  // namespace zorvane
