#pragma once
// What USERINFO.DAT holds that only its writer gives back, kept as read, and the mark the
// exit sets in it.
#include <string>

#include "session/door_session.h"

namespace zorvane {

struct UserInfoKept {
    std::string line3;
    std::string line6;
    std::string line7;
    std::string line9;
    i16 line11 = 0;
    std::string line12;
    i16 line13 = 0;
    std::string line14;
    std::string line16;  ///< "Y" once the caller logs off on leaving the door
    i32 line17 = 0;
    i32 line18 = 0;
};

/// Line 16 says "Y" when the session read a USERINFO.DAT and the caller logs off on exit.
void MarkUserInfoLogOff(DoorSession& session);

}  // namespace zorvane
