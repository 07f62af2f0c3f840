// Linked only into the test builds of the program (zorvane_quick_waits, and
// zorvane_scripted_draws), never installed: ZORVANE_TEST_PAUSE_MS holds every timed pause to
// that many milliseconds, and ZORVANE_TEST_REFRESH_SECONDS opens the first idle refresh window
// after that many idle seconds, so the suite need not sit through the door's fixed waits. Only
// the lengths change: what the door does in and after each wait is the product's own. The
// installed program has no such code and reads no such variable.
#include <cstdlib>

#include "session/fixed_waits.h"

namespace {

// A number of at least 0, or -1 when the variable is unset or holds none.
long long WholeNumberIn(const char* name) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') return -1;
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    return *end == '\0' && value >= 0 ? value : -1;
}

const bool installed = [] {
    if (const long long ms = WholeNumberIn("ZORVANE_TEST_PAUSE_MS"); ms >= 0) {
        zorvane::fixedWaits.pauseLimitMs = static_cast<int>(ms);
    }
    if (const long long seconds = WholeNumberIn("ZORVANE_TEST_REFRESH_SECONDS"); seconds >= 0) {
        zorvane::fixedWaits.refreshAfterSeconds = seconds;
    }
    return true;
}();

}  // namespace
