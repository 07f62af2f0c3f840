/*
 * Erases part of a line on both screens, draws straight into the local console's cell model, packs
 * text attributes, pauses, and asks the system about files and its version. Erasing depends on the
 * cursor position tracked in the session, while the banner and backspace code touch the console
 * model alone. Both file checks resolve the name through FindPath and answer with -1 or 0 rather
 * than a bool.
 */
#include "display/screen_helpers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>

#include "display/output_engine.h"
#include "platform/console/font.h"
#include "platform/files/files.h"
#include "session/events.h"

namespace zorvane {

void ClearToEndOfLine(Door& door, i16 row, i16 col, i16 bg) {
    if (row < 1 || row > kLastDoorRow || col < 1 || col > kScreenColumns) return;
    DoorSession& s = door.session;
    auto [fore, back] = AnsiColour(s, 15, bg);
    // The colours go in front so that the erase can paint the cleared cells in `bg`.
    const std::string seq = fore + back + "\x1b[0K";
    // No line end after the erase: the cursor is put back below anyway, and on row 23 a line
    // end would scroll the SysOp's copy of the screen away from the caller's.
    door.io.console.Model().SetCursor(row, col);
    door.io.console.Write(seq);
    // The raw erase acts wherever the caller's cursor stands, so ShowText has to place that cursor
    // first.
    if (s.port.localMode == 0) {
        ShowText(door, "", {.fg = 0, .row = row, .col = col});
        door.io.port.SendString(seq);
    }
    ShowText(door, "", {.fg = 0, .row = s.screen.cursorRow, .col = s.screen.cursorColumn});
    door.io.console.Model().SetCursor(s.screen.cursorRow, s.screen.cursorColumn);
}

void BigText(Door& door, std::string_view text, std::string_view fill, i16 row, i16 col,
             i16 attribute) {
    if (text.empty()) return;
    const auto fillChar = static_cast<uint8_t>(fill.empty() ? '\xDB' : fill.front());
    const Cell cell{fillChar, static_cast<uint8_t>(attribute)};
    ConsoleModel& model = door.io.console.Model();
    for (size_t k = 0; k < text.size(); ++k) {
        const auto glyph = BannerGlyph(static_cast<uint8_t>(text[k]));
        for (int r = 0; r < 8; ++r) {
            for (int bit = 0; bit < 8; ++bit) {
                // The high bit is the leftmost pixel. With `col` 5 the second character (k = 1)
                // starts at column 5 + 8 = 13.
                if (glyph[r] & (0x80 >> bit)) {
                    model.Put(row + r, col + static_cast<int>(8 * k) + bit, cell);
                }
            }
        }
    }
}

CellPosition LocalBackspace(Door& door) {
    ConsoleModel& model = door.io.console.Model();
    int row = model.CursorRow();
    int column = model.CursorColumn();
    // At (1, 1) neither branch applies, so that cell itself is blanked and the cursor moves on to
    // (1, 2). From (5, 1) the last cell of row 4 is blanked and the cursor wraps back to (5, 1).
    if (column > 1) {
        --column;
    } else if (row > 1) {
        --row;
        column = ConsoleModel::kColumns;
    }
    model.Put(row, column, Cell{' ', model.Attribute()});
    if (column < ConsoleModel::kColumns) {
        model.SetCursor(row, column + 1);
    } else {
        model.SetCursor(std::min(row + 1, ConsoleModel::kRows), 1);
    }
    return {static_cast<i16>(row), static_cast<i16>(column)};
}

// Bit 4 of `fg` moves up to bit 7, the blink bit: fg 30 on bg 1 gives 128 + 16 + 14 = 158, which
// SplitAttribute turns back into 30 and 1. Only backgrounds 0..7 survive that round trip, because
// bit 7 is read back as blink.
i16 MakeAttribute(i16 fg, i16 bg) {
    return static_cast<i16>(((fg & 16) << 3) + ((bg & 15) * 16) + (fg & 15));
}

ColourPair SplitAttribute(i16 attribute) {
    const i16 fg = static_cast<i16>((attribute & 15) + ((attribute & 128) ? 16 : 0));
    const i16 bg = static_cast<i16>((attribute >> 4) & 7);
    return {fg, bg};
}

void WaitSeconds(Door& door, i16 n) {
    if (n <= 0) return;
    door.io.console.Present();
    TimedPause(door, static_cast<int>(WaitUnitsToMs(n)), false);
}

SystemVersion DosVersion() {
    utsname name{};
    i16 major = 1;
    i16 minor = 0;
    if (uname(&name) == 0) {
        char* end = nullptr;
        // A release of "6.8.0" gives major 6, stops at the dot, then gives minor 8.
        major = static_cast<i16>(std::strtol(name.release, &end, 10));
        if (end && *end == '.') minor = static_cast<i16>(std::strtol(end + 1, nullptr, 10));
    }
    if (major == 0) major = 1;
    // Linux offers every service the door needs, whatever its own numbering says.
    if (major < 3) major = 3;
    return {major, minor};
}

// Mind the opposite sense of the two checks: -1 means absent here, but openable in
// FileCanBeOpened.
i16 FileAbsent(std::string_view name) {
    if (name.empty()) return -1;
    return FindPath(name) ? 0 : -1;
}

i16 FileCanBeOpened(std::string_view name) {
    if (name.empty()) return 0;
    auto found = FindPath(name);
    if (!found) return 0;
    // Anything but a regular file (a FIFO, a device) counts as missing, and is never opened
    // in a way that could wait.
    struct stat info {};
    if (stat(found->c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return 0;
    const int fd = open(found->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return 0;
    // Checked again on the open descriptor, since the name may have come to mean something else
    // after stat.
    const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    close(fd);
    return regular ? -1 : 0;
}

void SetExitCode(Door& door, i16 code) {
    door.exitCode = static_cast<uint8_t>(code & 0xFF);
}

}  // namespace zorvane
