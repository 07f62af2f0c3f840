#pragma once
// The SysOp's status rows (24 and 25 of the local console).
#include "door/door.h"

namespace zorvane {

/// Recomputes the caller's minutes and redraws the status rows on the local console. The rows
/// are not drawn yet; the session's time accounting arrives with the SysOp's status area.
void UpdateStatusLine(Door& door);

}  // namespace zorvane
