#pragma once
// The colour-code output engine: every text the caller or the SysOp sees goes through ShowText,
// which turns the inline colour codes into ANSI colour sequences, positions the cursor from the
// tracked row and column, sends the bytes to the caller and mirrors them on the local console.
//
// Colour codes: ~ ` @ ^ | { } open a stretch in bright blue, green, cyan, red, magenta, yellow,
// white; the next occurrence of the same character closes it. In front of the opening character
// "*" selects the dark colour and "%" makes the stretch blink.
#include <string>
#include <string_view>
#include <utility>

#include "session/door.h"

namespace zorvane {

inline constexpr i16 kLastDoorRow = 23;
inline constexpr i16 kScreenColumns = 80;

/// The foreground piece (ESC "[i;3x;") and the background piece ("4ym") of a colour pair;
/// together a 10-character SGR sequence. Unknown colours give bright white on black; with
/// graphicsAllowed 0 the pair is always bright white on black.
std::pair<std::string, std::string> AnsiColour(const DoorSession& session, i16 fg, i16 bg);

/// The blink rule on a piece that starts with a 10-character colour sequence of colour `k`:
/// the intensity digit becomes 5 for k up to 7; for brighter colours a blinking copy of the
/// sequence follows the bright one.
std::string ApplyBlink(std::string piece, i16 k);

/// What ShowText would send for `text`: the coded stream with its ANSI colour pieces and the
/// visible text without codes. Exposed for tests and for screens that measure a text.
struct CodedText {
    std::string coded;
    std::string visible;
};
CodedText CodeText(const DoorSession& session, std::string_view text, i16 fg, i16 bg, i16 blink,
                   i16 colourCodes);

/// Shows `text` at (row, col) (0 keeps the tracked position) in fg on bg, to the caller unless
/// the session is local and on the local console when displayOn is -1. blink makes the text
/// outside colour stretches blink; beep adds BEL to the caller's copy; newLine ends the line;
/// centre 1 centres the visible text; caseMode 1 upper-cases, -1 lower-cases; colourCodes 0
/// shows every character as it stands. Leaves the tracked column after the text and rawEcho 0.
void ShowText(Door& door, std::string_view text, i16 fg, i16 bg, i16 blink, i16 beep, i16 row,
              i16 col, i16 newLine, i16 centre, i16 caseMode, i16 colourCodes);

/// Clears both screens in background `bg` (8 to 31 fold onto 0 to 7) and homes the cursor;
/// a caller without ANSI gets a form feed.
void ClearScreen(Door& door, i16 bg);

/// Ends `n` lines on both screens, keeping the tracked row within the door's 23 rows; n below 1
/// does nothing.
void NewLines(Door& door, i16 n);

/// Upper-cases (1) or lower-cases (-1) the letters a-z / A-Z of `text`; other modes keep it.
std::string ApplyCaseMode(std::string_view text, i16 caseMode);

}  // namespace zorvane
