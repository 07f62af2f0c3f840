#pragma once
// The lengths of the door's fixed waits: its timed pauses and the idle refresh. The program
// keeps them as they are; a test build of the program (never installed) may shorten them
// before main() runs, so the suite need not sit through them.
#include <cstdint>

namespace zorvane {

struct FixedWaits {
    /// Every timed pause is held to this many milliseconds; negative: as long as it asks.
    int pauseLimitMs = -1;
    /// Idle seconds before the first idle refresh window opens; the windows keep their
    /// lengths and spacing.
    int64_t refreshAfterSeconds = 50;
};

/// The waits the door keeps: as above in the program, changed only by a test build.
extern FixedWaits fixedWaits;

/// The length of a timed pause that asks for `ms` milliseconds.
int FixedPauseMs(int ms);

}  // namespace zorvane
