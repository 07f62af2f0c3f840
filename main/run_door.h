#pragma once
// The door's main sequence, from start-up to the selection loop.
#include <string_view>

#include "session/door.h"

namespace zorvane {

inline constexpr std::string_view kDoorName = "Zorvane ";
inline constexpr std::string_view kDoorVersion = "1.10";
inline constexpr std::string_view kBuildDate = "11/25/2020";
inline constexpr i16 kInactivityLimitSeconds = 300;

/// Runs one call: start-up, the terminal check, the settings, the lock-out list, the title and
/// the selection loop. Never returns: the program ends in ExitDoor or the fatal error report,
/// which throw ProgramEnd to the caller of RunDoor.
[[noreturn]] void RunDoor(Door& door);

}  // namespace zorvane
