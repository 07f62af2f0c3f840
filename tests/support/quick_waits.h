#pragma once
// Sessions that only sit through the door's fixed waits run the test build zorvane_quick_waits,
// which holds every timed pause to kQuickPauseMs (and may bring the idle refresh forward);
// a test whose point is how long a wait lasts runs the program itself.
#include <map>
#include <string>

#include "support/remote_session.h"

namespace zorvane::test {

inline constexpr int kQuickPauseMs = 100;

/// The test build whose waits the environment below shortens.
inline const std::string kQuickWaitsBinary = ZORVANE_QUICK_WAITS_BINARY;

/// `env` with the pauses held to kQuickPauseMs.
inline std::map<std::string, std::string> QuickWaits(std::map<std::string, std::string> env = {}) {
    env.emplace("ZORVANE_TEST_PAUSE_MS", std::to_string(kQuickPauseMs));
    return env;
}

/// A remote session's start on the test build, its pauses held to kQuickPauseMs.
inline DoorStart QuickDoorStart(DoorStart start = {}) {
    start.binary = kQuickWaitsBinary;
    start.environment = QuickWaits(start.environment);
    return start;
}

}  // namespace zorvane::test
