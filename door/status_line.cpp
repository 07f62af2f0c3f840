/*
 * Hands the work to AccountTime, which brings the caller's minutes up to date.
 */
#include "door/status_line.h"

#include "door/time_accounting.h"

namespace zorvane {

void UpdateStatusLine(Door& door) {
    AccountTime(door);
}

}  // namespace zorvane
