#pragma once
// The last way a message reaches a person: the system log. Used when the door's own log cannot
// be written and standard error is the caller's line (or leads nowhere).
#include <string_view>

namespace zorvane {

/// True when standard error can carry a message to the SysOp: it is open, it is not the
/// caller's line, and it is not the null device a closed descriptor was opened on.
bool StandardErrorReachesSysop();

/// Sends `message` to the system log as an error of the user facility, under the name
/// "zorvane" with the process id.
void SendToSystemLog(std::string_view message);

}  // namespace zorvane
