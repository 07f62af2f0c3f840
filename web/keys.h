#pragma once
// The keys a page may send a door, as a terminal would type them.
#include <optional>
#include <string>
#include <string_view>

namespace zorvane::web {

/// The bytes of the key named `name` (Enter, Up, F10, AltX...); none for a key the page does not
/// give (F5, the shell, among them: it would run on the door's machine with no terminal here).
std::optional<std::string> KeyBytes(std::string_view name);

/// The printable characters of UTF-8 `text` that code page 437 has, as its bytes; the rest
/// (control characters among them) is left out.
std::string TypedText(std::string_view text);

}  // namespace zorvane::web
