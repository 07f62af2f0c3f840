#pragma once
// Keys as an xterm sends them, for the tests that type them at the door or at the SysOp's seat.

namespace zorvane::test {

inline constexpr char kEsc[] = "\x1b";
inline constexpr char kUp[] = "\x1b[A";
inline constexpr char kF1[] = "\x1bOP";
inline constexpr char kF3[] = "\x1bOR";
inline constexpr char kF8[] = "\x1b[19~";
inline constexpr char kF9[] = "\x1b[20~";
inline constexpr char kF10[] = "\x1b[21~";

}  // namespace zorvane::test
