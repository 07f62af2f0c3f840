#pragma once
// What DOOR.SYS holds that only its writer gives back, kept as read.
#include <string>

#include "session/door_session.h"

namespace zorvane {

struct DoorSysKept {
    std::string baudLine;
    std::string sysopName;
    i16 linesRead = 0;  ///< how many lines the DOOR.SYS held, so none are dropped
};

}  // namespace zorvane
