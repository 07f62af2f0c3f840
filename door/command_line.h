#pragma once
// Reading the door's command line: the program's arguments joined by blanks. The switches are
// looked for in the upper-cased text; "LOCAL", "/FD", "/UTF8" and "/CP437" count only as words of
// their own, so a path such as /usr/local/zorvane/zorvane.cfg neither makes a local session nor
// asks for the BBS's stream.
#include <optional>
#include <string>
#include <string_view>

#include "session/door_session.h"

namespace zorvane {

/// The command line upper-cased (letters a-z only), leading blanks skipped.
std::string UpperCommandLine(std::string_view commandLine);

/// True when `word` stands in the command line as a blank-separated word of its own, in any
/// case ("/FD" in "door.cfg /fd", "LOCAL" not in "/usr/local/door.cfg").
bool HasCommandWord(std::string_view commandLine, std::string_view word);

/// The first blank-separated word: the configuration file's path.
std::string FirstCommandWord(std::string_view commandLine);

/// The IRQ the command line names, when it holds a "/" or a "*": with "%IRQ%" anywhere the
/// numeric value of the environment variable IRQ, else that of the two characters after the
/// first "/" (of the first two characters when there is no "/"). Empty otherwise.
std::optional<i16> CommandLineIrq(std::string_view commandLine);

/// What the command line asks of start-up.
struct CommandLineRequest {
    std::optional<i16> irqNumber;  ///< set only when the line holds "/" or "*"
    bool fossil = false;           ///< "/FD": the BBS's stream instead of a serial device
    bool utf8 = false;             ///< "/UTF8": the caller's terminal reads and types UTF-8
    bool cp437 = false;            ///< "/CP437": the caller's terminal shows CP437, never probed
    bool local = false;            ///< "LOCAL" as the first word: no configuration, no caller
    std::string configPath;        ///< the first word, in its own case; empty when none
};

/// Reads the command line in start-up's order: the IRQ, "/FD" and "/UTF8" from the whole line,
/// then the line is cut after its first word, so "LOCAL" counts only as that word.
CommandLineRequest ReadCommandLine(std::string_view commandLine);

}  // namespace zorvane
