#pragma once
// The two ways control leaves a step early: a run-time failure, caught by the trap of the
// module that owns the step, and the end of the program, caught only by main() (or a test).
#include <cstdint>
#include <stdexcept>
#include <string>

namespace zorvane {

/// A run-time failure carrying the classic error number (53 file not found, 62 input past end,
/// ...) and the location number of the step that failed (0 when the place has none).
class RuntimeFailure : public std::runtime_error {
  public:
    explicit RuntimeFailure(int16_t number, int16_t location = 0, std::string detail = {});
    int16_t number;
    int16_t location;
    std::string detail;  ///< what the system said, for the SysOp's standard error; may be empty
};

/// Raises the failure `number` at `location`.
[[noreturn]] void RaiseFailure(int16_t number, int16_t location = 0, std::string detail = {});

/// Thrown to end the program. Only main() and whole-session tests catch it; every owner of a
/// file, the line or the terminal closes it on the way out. Deliberately not a std::exception,
/// so a handler for failures can never swallow the end of the program.
struct ProgramEnd {
    int exitCode = 0;
};

}  // namespace zorvane
