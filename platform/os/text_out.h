#pragma once
// Text the program prints on its own standard output or error (usage, version, the SysOp's
// notes after the terminals are restored), written straight with write(2). The program needs
// nothing of iostream's formatting, and leaving it out keeps its locale tables out of every
// session's memory.
#include <string_view>

namespace zorvane {

/// Writes all of `text` to `fd`, going on after interruptions; stops quietly if the
/// descriptor fails (nobody is left to tell).
void WriteText(int fd, std::string_view text);

}  // namespace zorvane
