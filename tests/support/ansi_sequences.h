#pragma once
// The escape sequences the door sends, for the tests that compare its output byte for byte.
#include <string>

namespace zorvane::test {

inline const std::string ESC = "\x1b";
inline const std::string kReset = ESC + "[0m";
inline const std::string kWhite = ESC + "[0;37;40m";        // 7 on 0
inline const std::string kBrightWhite = ESC + "[1;37;40m";  // 15 on 0
inline const std::string kYellow = ESC + "[1;33;40m";       // 14 on 0
inline const std::string kBrightCyan = ESC + "[1;36;40m";   // 11 on 0

}  // namespace zorvane::test
