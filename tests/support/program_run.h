#pragma once
// Runs a program to its end the way a script would: in a session of its own (no controlling
// terminal), standard input from /dev/null, standard output and error captured.
#include <string>
#include <vector>

namespace zorvane::test {

struct Printed {
    int exitCode = -1;  ///< the exit status; -1 when killed by a signal or by the time limit
    std::string out;
    std::string err;
};

/// Runs `args` (the program's path first) in the directory `dir`; waits for its end, at most
/// `limitSeconds`, and kills it then (the test fails).
Printed RunProgram(const std::string& dir, const std::vector<std::string>& args,
                   int limitSeconds = 15);

}  // namespace zorvane::test
