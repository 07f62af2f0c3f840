#pragma once
// What TRIBBS.SYS holds that only its writer gives back, kept as read.
#include <string>

#include "session/door_session.h"

namespace zorvane {

struct TriBbsKept {
    std::string line15;
};

}  // namespace zorvane
