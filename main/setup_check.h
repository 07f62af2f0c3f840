#pragma once
// `zorvane check CONFIG [--node N]`: what a call would meet, found without a caller and
// without writing anything, one line per finding and a verdict.
namespace zorvane {

/// Runs the check for the program's arguments ("check", the configuration, perhaps "--node"
/// and a number). Prints on standard output; gives 0 when a call would work, else the exit
/// status of the first problem found (exitstatus::), exitstatus::kUsage for wrong arguments.
int RunSetupCheck(int argc, char** argv);

}  // namespace zorvane
