#pragma once
// The SysOp's keys on the local keyboard, served from inside every input wait.
#include <string_view>

#include "door/door.h"

namespace zorvane {

/// Acts on a local key: one character, or 0 and a scan code for an extended key. Returns true
/// when the input call that read it must end at once (ESC during chat); ordinary typing keys
/// have no effect here.
bool HandleSysopKey(Door& door, std::string_view key);

}  // namespace zorvane
