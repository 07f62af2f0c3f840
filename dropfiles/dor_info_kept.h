#pragma once
// What DORINFOx.DEF holds that only its writer gives back, kept as read.
#include <string>

#include "session/door_session.h"

namespace zorvane {

struct DorInfoKept {
    std::string baudLine;
    std::string line13;
    std::string sysopFirst;
    std::string sysopLast;
};

}  // namespace zorvane
