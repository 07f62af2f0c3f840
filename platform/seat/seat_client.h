#pragma once
// `zorvane seat`: the terminal it runs on becomes the SysOp's console of a running session,
// through the session's seat socket (platform/seat_server.h).

namespace zorvane {

/// Runs `zorvane seat [NODE | PATH | --list]` (argv[1] is "seat"); returns the exit status.
int RunSeatClient(int argc, char** argv);

}  // namespace zorvane
