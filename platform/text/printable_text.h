#pragma once
// Text from outside the program (a drop file's names, a seat's messages, file names) made safe
// to print on a terminal: no control character reaches it raw.
#include <string>
#include <string_view>

namespace zorvane {

/// `utf8` with every control character replaced: C0 controls and DEL by the glyphs the PC
/// shows for them (as the seat's screen draws such bytes: ESC is an arrow), C1 controls and
/// bytes that are not UTF-8 by '?'. Printable characters stay as they are.
std::string PrintableText(std::string_view utf8);
/// The characters (code points) `utf8` shows as, for padding it in columns.
size_t PrintedWidth(std::string_view utf8);

}  // namespace zorvane
