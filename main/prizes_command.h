#pragma once
// `zorvane prizes`: the SysOp's view of the three jackpots in the door's folder, the winners
// file as UTF-8, and the reopening of a won game.

namespace zorvane {

/// Runs `zorvane prizes [CONFIG] [--winners | --reopen N]` (argv[1] is "prizes") in the
/// current directory; returns the exit status.
int RunPrizesCommand(int argc, char** argv);

}  // namespace zorvane
