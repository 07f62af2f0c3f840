#pragma once
// What CALLINFO.BBS holds that only its writer gives back, kept as read.
#include <string>

#include "session/door_session.h"

namespace zorvane {

struct CallInfoKept {
    std::string line10;
    std::string line11;
    i32 line16 = 0;
    std::string line18;
    std::string line24;
    std::string line27;
    std::string line28;
    std::string line32;
    std::string line33;
    std::string line34;
    std::string line36;
};

}  // namespace zorvane
