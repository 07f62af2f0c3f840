#pragma once
// The secret that lets the SysOp in: made anew on every start, kept 0600 in the doors' folder.
#include <string>
#include <string_view>

namespace zorvane::web {

/// 32 random bytes from the system, as 64 hexadecimal digits.
std::string MakeSecret();
/// Writes `secret` to `path` with mode 0600, replacing what was there (through a new file, so
/// it is never readable by others, even for a moment). Throws StartFailure.
void KeepSecret(const std::string& path, const std::string& secret);
/// Compares in time that does not depend on where `given` differs.
bool SecretMatches(std::string_view given, std::string_view secret);

}  // namespace zorvane::web
