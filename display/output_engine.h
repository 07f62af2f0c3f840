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
/// graphicsAllowed false the pair is always bright white on black.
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

/// The case ShowText shows a text's letters in.
enum class LetterCase : i16 { kLower = -1, kAsWritten = 0, kUpper = 1 };

/// How ShowText shows a text; a call names what it asks for and every other field keeps its
/// default (ShowText(door, "Hello", {.fg = 14, .row = 3, .centre = true})).
struct TextStyle {
    i16 fg = 7;            ///< foreground colour, 0-15
    i16 bg = 0;            ///< background colour, 0-7
    bool blink = false;    ///< the text outside colour stretches blinks
    bool beep = false;     ///< the caller's copy ends with a bell
    i16 row = 0;           ///< where the text starts; 0 keeps the tracked row
    i16 col = 0;           ///< 0 keeps the tracked column
    bool newLine = false;  ///< the line is ended after the text
    bool centre = false;   ///< the visible text is centred on its row
    LetterCase letterCase = LetterCase::kAsWritten;
    bool colourCodes = false;  ///< colour codes are read; off, every character shows as it stands
};

/// Shows `text` as `style` asks, to the caller unless the session is local, and on the local
/// console. Leaves the tracked column after the text and rawEcho false.
void ShowText(Door& door, std::string_view text, const TextStyle& style);

/// Clears both screens in background `bg` (8 to 31 fold onto 0 to 7) and homes the cursor;
/// a caller without ANSI gets a form feed.
void ClearScreen(Door& door, i16 bg);

/// Ends `n` lines on both screens, keeping the tracked row within the door's 23 rows; n below 1
/// does nothing.
void NewLines(Door& door, i16 n);

/// Upper-cases (1) or lower-cases (-1) the letters a-z / A-Z of `text`; other modes keep it.
std::string ApplyCaseMode(std::string_view text, i16 caseMode);

}  // namespace zorvane
