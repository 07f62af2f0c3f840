#pragma once
// What SFDOORS.DAT holds that only its writer gives back, kept as read.
#include <string>

#include "session/door_session.h"

namespace zorvane {

struct SfDoorsKept {
    i32 line8 = 0;
    std::string line9;
    std::string line10;
    i32 line16 = 0;
    std::string line17;
    std::string line18;
    std::string line19;
    std::string line20;
    std::string line22;
    std::string line23;
    i32 line25 = 0;
    std::string line33;  ///< written back only when the file had one
};

}  // namespace zorvane
