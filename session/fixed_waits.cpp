/*
 * Caps fixed pauses at one shared limit; a negative limit caps nothing.
 */
#include "session/fixed_waits.h"

#include <algorithm>

namespace zorvane {

constinit FixedWaits fixedWaits{};

int FixedPauseMs(int ms) {
    return fixedWaits.pauseLimitMs < 0 ? ms : std::min(ms, fixedWaits.pauseLimitMs);
}

}  // namespace zorvane
