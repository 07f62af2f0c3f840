#pragma once
// The process's exit status, as the BBS and scripts read it. A call that ends keeps the codes
// BBSes rely on (0; 1 or 62 after a log-off); each kind of failure has a code of its own.
#include <cstdint>

namespace zorvane::exitstatus {

inline constexpr uint8_t kCallEnded = 0;
inline constexpr uint8_t kUsage = 2;           ///< no configuration named, nothing to play on
inline constexpr uint8_t kConfiguration = 3;   ///< the configuration file missing or damaged
inline constexpr uint8_t kDropFile = 4;        ///< the drop file missing, damaged or unwritable
inline constexpr uint8_t kCallerLine = 5;      ///< the caller's line cannot be opened
inline constexpr uint8_t kRunTimeFailure = 6;  ///< a failure while the game ran

}  // namespace zorvane::exitstatus
