#pragma once
// How long a test of the real binary waits for the door: its first screen (the door starts and
// probes the caller's terminal) and each screen after a key.
#include <chrono>

namespace zorvane::test {

inline constexpr std::chrono::seconds kFirstScreenLimit{15};
inline constexpr std::chrono::seconds kStepLimit{10};

}  // namespace zorvane::test
