#pragma once
// Reading the door's command line: the program's arguments joined by blanks.
#include <string>
#include <string_view>

namespace zorvane {

/// The command line upper-cased (letters a-z only), leading blanks skipped.
std::string UpperCommandLine(std::string_view commandLine);

/// True when `word` stands in the command line as a blank-separated word of its own, in any
/// case ("LOCAL" in "door.cfg local", not in "/usr/local/door.cfg").
bool HasCommandWord(std::string_view commandLine, std::string_view word);

/// The first blank-separated word: the configuration file's path.
std::string FirstCommandWord(std::string_view commandLine);

}  // namespace zorvane
