#pragma once
// The SysOp's chat with the caller (F10).
#include "session/door.h"

namespace zorvane {

/// Two-way chat: the caller's screen is saved, both sides type lines into one chat until ESC
/// on the local keyboard, the minutes spent are given back, and the caller's screen, cursor
/// and half-typed answer are put back for the input call that F10 interrupted.
void RunChat(Door& door);

}  // namespace zorvane
