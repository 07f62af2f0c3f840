#pragma once
// The SysOp's screen files, sent to the caller as they are (no colour codes interpreted) and
// mirrored on the local console.
#include <optional>
#include <string>
#include <string_view>

#include "session/door.h"

namespace zorvane {

/// Why the screen file `name` (in the current directory, found regardless of case) cannot be
/// shown, as the SysOp is told: "is missing from the current directory", "Permission denied",
/// "not a regular file (FIFO)". Nothing when it can be shown. Never waits.
std::optional<std::string> ScreenFileProblem(std::string_view name);

/// Sends a screen file whole (up to a DOS end-of-file mark) in blocks of 256 bytes. Unless
/// `noAbort` is non-zero, the caller's Q, X or blank, or any local key, stops it before the
/// next block. `afterMode` 1 waits for ENTER afterwards. A missing file is reported to the
/// caller ("File not found!") for about 2 seconds instead. Events are served between blocks.
/// The local console keeps the file to rows 1-23, the SysOp's status rows untouched, whatever
/// moves it makes; the caller gets every byte.
void ShowScreenFile(Door& door, std::string_view fileName, i16 afterMode, i16 noAbort);

/// Sends a text file (lines ended by CR LF or LF, up to a DOS end-of-file mark) line by line,
/// each followed by NUL and the line end, with a continue-or-exit prompt every 21 lines (E
/// stops), or in one piece followed by NUL when it moves the cursor itself (ESC[A, [B, [C, [D
/// or [S in either case). `clearMode` 1 clears the screen first, 0 only homes the cursor.
/// `afterMode` 1 waits for ENTER afterwards. A missing file is reported as for ShowScreenFile.
///
/// For both: a file that is there but fails while being read is a fatal error.
void ShowTextFile(Door& door, std::string_view fileName, i16 afterMode, i16 clearMode);

}  // namespace zorvane
