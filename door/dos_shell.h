#pragma once
// The SysOp's shell (F5).
#include "session/door.h"

namespace zorvane {

/// Suspends the door while the SysOp works in the command interpreter on the SysOp's terminal;
/// the caller is told and waits, then gets the screen, cursor and half-typed answer back.
void RunDosShell(Door& door);

}  // namespace zorvane
