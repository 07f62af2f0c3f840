/*
 * Builds two strings from each text, a coded one with ANSI sequences and a visible one without
 * codes, and sends whichever suits the caller. CodeText makes the pair; ShowText measures the
 * visible one to centre the text and advance the cursor, then writes the chosen bytes to the local
 * console and, for a remote session, to the port. The tracked row and column in the session's
 * screen state are shared by ShowText, NewLines and ClearScreen, and they decide where the next
 * text starts.
 */
#include "display/output_engine.h"

#include <algorithm>

#include "session/status_line.h"

namespace zorvane {
namespace {

constexpr std::string_view kReset = "\x1b[0m";
constexpr size_t kColourSequenceLength = 10;

// The seven code characters and the bright colour each opens.
struct ColourCode {
    char code;
    i16 colour;
};
// Each code opens a bright colour from 9 to 15, which lets ReplaceStretch get the dark one by
// subtracting 8: '~' is 9, and "*~" gives 1.
constexpr ColourCode kColourCodes[] = {{'~', 9},  {'`', 10}, {'@', 11}, {'^', 12},
                                       {'|', 13}, {'{', 14}, {'}', 15}};

std::optional<i16> CodeColour(char ch) {
    for (const auto& entry : kColourCodes) {
        if (entry.code == ch) return entry.colour;
    }
    return std::nullopt;
}

bool IsCode(char ch) {
    return CodeColour(ch).has_value();
}
bool IsModifier(char ch) {
    return ch == '*' || ch == '%';
}
bool IsModifierPair(std::string_view two) {
    return two == "%*" || two == "*%";
}

std::string ColourPieces(const DoorSession& session, i16 fg, i16 bg) {
    auto [fore, back] = AnsiColour(session, fg, bg);
    return fore + back;
}

// Takes the modifiers out of the visible text, together with the code character that follows
// each of them (the colour pass removes the partner).
void RemoveModifiers(std::string& visible) {
    size_t first = visible.find_first_of("*%");
    if (first == std::string::npos) return;
    const size_t end = visible.size();
    // The bound is the length before any erasing, so the checks inside compare with the current
    // size before reading ahead. The pair is tested before the single modifier: in "%*~" the '%'
    // is not directly followed by a code, so a single test alone would later remove "*~" and leave
    // the '%' visible.
    for (size_t i = first; i < end; ++i) {
        if (i + 3 <= visible.size() && IsModifierPair(std::string_view(visible).substr(i, 2)) &&
            IsCode(visible[i + 2])) {
            visible.erase(i, 3);
        }
        if (i + 2 <= visible.size() && IsModifier(visible[i]) && IsCode(visible[i + 1])) {
            visible.erase(i, 2);
        }
    }
}

void EraseFirst(std::string& text, char ch) {
    size_t at = text.find(ch);
    if (at != std::string::npos) text.erase(at, 1);
}

// One replacement of the colour pass: the stretch of code character at `q`, closed at `c`.
// The new text goes into `out` (its old content is dropped), so the pass can keep two buffers
// and swap them instead of leaving a freed copy of the whole text behind at every step.
void ReplaceStretch(const DoorSession& session, const std::string& coded, size_t q, size_t c,
                    i16 fg, i16 bg, i16 blink, std::string& out) {
    i16 colour = *CodeColour(coded[q]);
    bool dark = false;
    bool blinking = false;
    size_t prefixEnd = q;
    // The pair is tested first because its second character would also match a single modifier,
    // leaving the first one in the text. Moving prefixEnd back drops the modifiers from the
    // output. For "*~Hi~" the colour becomes 9 - 8 = 1 and the stretch is the c - q - 1 = 2
    // characters "Hi".
    if (q >= 2 && IsModifierPair(std::string_view(coded).substr(q - 2, 2))) {
        prefixEnd = q - 2;
        dark = blinking = true;
    } else if (q >= 1 && coded[q - 1] == '*') {
        prefixEnd = q - 1;
        dark = true;
    } else if (q >= 1 && coded[q - 1] == '%') {
        prefixEnd = q - 1;
        blinking = true;
    }
    if (dark) colour = static_cast<i16>(colour - 8);

    std::string stretch = ColourPieces(session, colour, bg).append(coded, q + 1, c - q - 1);
    if (blinking) stretch = ApplyBlink(std::move(stretch), colour);

    out.assign(coded, 0, prefixEnd);
    out += kReset;
    out += stretch;
    out += kReset;
    // The reset that closes the stretch also ends the base colours and blink, so both are set
    // again for the text after the closing code.
    if (blink) {
        out += ApplyBlink(ColourPieces(session, fg, bg).append(coded, c + 1), fg);
    } else {
        out += ColourPieces(session, fg, bg);
        out.append(coded, c + 1);
    }
}

// Replaces every pair of code characters with colour sequences. Each pass resumes just after
// the last code character it looked at, which lands inside the reset inserted there, so the
// text of a stretch is scanned for nested stretches too.
void ColourPass(const DoorSession& session, std::string& coded, std::string& visible, i16 fg,
                i16 bg, i16 blink) {
    // In "~a^b^c~" the outer pair is replaced first and the '^' pair on the next pass. The text
    // after a nested stretch returns to the base colours, not to the outer stretch's, so "c" is
    // shown in fg on bg.
    size_t scanFrom = 0;
    std::string next;
    for (;;) {
        // With rawEcho set the coded text keeps its code characters as they stand.
        if (session.screen.rawEcho) return;
        bool replaced = false;
        for (size_t q = scanFrom; q < coded.size(); ++q) {
            if (!IsCode(coded[q])) continue;
            scanFrom = q + 1;
            size_t c = coded.find(coded[q], q + 1);
            // A code character with no partner further on stays in the coded text as an ordinary
            // character, and the scan moves on.
            if (c == std::string::npos) continue;
            EraseFirst(visible, coded[q]);
            EraseFirst(visible, coded[q]);
            ReplaceStretch(session, coded, q, c, fg, bg, blink, next);
            coded.swap(next);
            replaced = true;
            break;
        }
        if (!replaced) return;
    }
}

std::string CursorPosition(i16 row, i16 col) {
    return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "f";
}

// Only exactly -1 counts as on here, while AnsiColour accepts any non-zero graphicsAllowed.
bool AnsiCaller(const DoorSession& session) {
    return session.screen.ansiActive == -1;
}
bool Remote(const DoorSession& session) {
    return session.port.localMode == 0;
}

}  // namespace

std::pair<std::string, std::string> AnsiColour(const DoorSession& session, i16 fg, i16 bg) {
    static constexpr std::string_view kForeground[16] = {
        "[0;30;", "[0;34;", "[0;32;", "[0;36;", "[0;31;", "[0;35;", "[0;33;", "[0;37;",
        "[1;30;", "[1;34;", "[1;32;", "[1;36;", "[1;31;", "[1;35;", "[1;33;", "[1;37;"};
    static constexpr std::string_view kBackground[8] = {"40m", "44m", "42m", "46m",
                                                        "41m", "45m", "43m", "47m"};
    std::string_view fore = kForeground[15];
    std::string_view back = kBackground[0];
    // Foreground and background fall back separately: fg 20 with bg 1 gives bright white on blue.
    // The tables are indexed by PC colour number, whose order differs from ANSI's, so 1 (blue)
    // maps to 34 and 4 (red) to 31.
    if (session.screen.graphicsAllowed != 0) {
        if (fg >= 0 && fg <= 15) fore = kForeground[fg];
        if (bg >= 0 && bg <= 7) back = kBackground[bg];
    }
    return {session.screen.escapeText + std::string(fore), std::string(back)};
}

std::string ApplyBlink(std::string piece, i16 k) {
    if (piece.size() < kColourSequenceLength) return piece;
    // Index 2 is the intensity digit after ESC and "[". A dark colour can give it up, so
    // "0;34;44m" becomes "5;34;44m". A bright one needs its 1 for brightness, so the sequence is
    // doubled and the digit in the second copy, at index 10 + 2, becomes 5, adding blink to the
    // brightness already set.
    if (k <= 7) {
        piece[2] = '5';
        return piece;
    }
    piece.insert(0, piece.substr(0, kColourSequenceLength));
    piece[kColourSequenceLength + 2] = '5';
    return piece;
}

std::string ApplyCaseMode(std::string_view text, i16 caseMode) {
    std::string result(text);
    for (char& ch : result) {
        // Only ASCII letters change, so CP437 bytes above 127 pass through untouched.
        if (caseMode == 1 && ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
        if (caseMode == -1 && ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    }
    return result;
}

CodedText CodeText(const DoorSession& session, std::string_view text, i16 fg, i16 bg, i16 blink,
                   i16 colourCodes) {
    CodedText out;
    out.coded = ColourPieces(session, fg, bg) + std::string(text);
    if (blink) out.coded = ApplyBlink(std::move(out.coded), fg);
    out.visible = std::string(text);
    if (colourCodes) {
        // Must run before the colour pass, because a modifier is recognised by the code character
        // after it, and that pass erases code characters from the visible text.
        RemoveModifiers(out.visible);
        ColourPass(session, out.coded, out.visible, fg, bg, blink);
    }
    return out;
}

void ShowText(Door& door, std::string_view text, i16 fg, i16 bg, i16 blink, i16 beep, i16 row,
              i16 col, i16 newLine, i16 centre, i16 caseMode, i16 colourCodes) {
    DoorSession& s = door.session;
    if (row != 0) s.screen.cursorRow = row;
    if (col != 0) s.screen.cursorColumn = col;

    CodedText shown = CodeText(s, ApplyCaseMode(text, caseMode), fg, bg, blink, colourCodes);

    s.screen.cursorRow = std::clamp<i16>(s.screen.cursorRow, 1, kLastDoorRow);
    s.screen.cursorColumn = std::clamp<i16>(s.screen.cursorColumn, 1, kScreenColumns);
    const auto visibleLength = static_cast<i16>(std::min<size_t>(shown.visible.size(), 32767));
    // Centring replaces any column given: 70 visible characters leave k = 10 and start at column
    // 5. Text wider than the screen keeps its column.
    if (centre == 1 && visibleLength <= kScreenColumns) {
        const i16 k = static_cast<i16>(kScreenColumns - visibleLength);
        s.screen.cursorColumn = k > 1 ? static_cast<i16>(k / 2) : i16{1};
    }

    std::string output;
    if (AnsiCaller(s)) {
        output = CursorPosition(s.screen.cursorRow, s.screen.cursorColumn);
        output += s.screen.graphicsAllowed == -1 ? shown.coded : shown.visible;
        output += kReset;
    } else {
        output = shown.visible;
    }

    // The console model always mirrors what the caller was sent; the local display switch
    // only decides whether the SysOp's terminal shows it.
    door.io.console.Model().SetCursor(s.screen.cursorRow, s.screen.cursorColumn);
    door.io.console.Write(output);
    if (Remote(s)) {
        // Added after the console write, so the bell goes to the caller alone.
        if (beep) output += '\a';
        door.io.port.SendString(output);
    }

    // The tracked column stops at 80 and the row does not advance, even for text that runs past
    // the edge: 5 characters from column 78 leave it at 80.
    s.screen.cursorColumn =
        static_cast<i16>(std::min<int>(s.screen.cursorColumn + visibleLength, kScreenColumns));
    if (newLine) NewLines(door, 1);
    door.io.console.Model().SetAttribute(0x0F);
    // rawEcho therefore lasts for a single ShowText call and must be set again before the next one
    // that needs it.
    s.screen.rawEcho = 0;
}

void ClearScreen(Door& door, i16 bg) {
    DoorSession& s = door.session;
    s.screen.cursorRow = 1;
    s.screen.cursorColumn = 1;
    // A bg of 12 becomes 4, while 32 and above become black. A negative value passes through and
    // gets AnsiColour's black.
    if (bg >= 32) {
        bg = 0;
    } else if (bg >= 8) {
        bg = static_cast<i16>(bg % 8);
    }
    const std::string seq = ColourPieces(s, 15, bg) + "\x1b[2J";
    if (Remote(s)) door.io.port.SendString(AnsiCaller(s) ? seq : std::string("\f"));
    ConsoleModel& model = door.io.console.Model();
    model.SetCursor(1, 1);
    if (AnsiCaller(s)) {
        door.io.console.Write(seq + "\r\n");
    } else {
        // Without ANSI there is no clear sequence to write, so the model is cleared directly.
        model.ClearWindow();
    }
    if (s.screen.displayOn == -1) UpdateStatusLine(door);
}

void NewLines(Door& door, i16 n) {
    if (n < 1) return;
    DoorSession& s = door.session;
    for (i16 i = 0; i < n; ++i) {
        if (Remote(s)) door.io.port.SendString(s.screen.lineEndText);
        door.io.console.Write("\r\n");
        ++s.screen.cursorRow;
        if (s.screen.cursorRow > kLastDoorRow) {
            // Past row 23 the tracked row is held at 23 and a remote caller is sent a second line
            // end, unless the last key was Enter. The local console gets one line end either way.
            if (s.input.lastKeys != "\r" && Remote(s))
                door.io.port.SendString(s.screen.lineEndText);
            s.screen.cursorRow = kLastDoorRow;
        }
    }
    s.screen.cursorColumn = 1;
}

}  // namespace zorvane
