#pragma once
// The SysOp's status rows (24 and 25 of the local console).
#include "door/door.h"

namespace zorvane {

/// Recomputes the caller's minutes (AccountTime) and redraws the status rows on the local
/// console. The rows themselves are drawn with the SysOp's status area; today only the minutes
/// are recomputed.
void UpdateStatusLine(Door& door);

}  // namespace zorvane
