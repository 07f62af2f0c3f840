/*
 * Saves the local screen as packed cells and later sends it out again, and sets aside the state of
 * an interrupted input call. Saving reads the console model, while replaying goes through
 * ShowText. RememberInput must run before another input call clears lastKeys, and RestoreInput
 * after ReplayScreen, which moves the tracked cursor.
 */
#include "door/screen_copy.h"

#include "display/output_engine.h"
#include "display/screen_helpers.h"

namespace zorvane {
namespace {

constexpr int kColumns = ConsoleModel::kColumns;
constexpr int kReplayedCells = kLastDoorRow * kColumns;

struct CellColours {
    i16 fg;
    i16 bg;
    i16 blink;
    bool operator==(const CellColours&) const = default;
};

/// A saved cell's colours as ShowText takes them: the blink bit becomes the blink flag.
CellColours ColoursOf(uint16_t cell) {
    const ColourPair pair = SplitAttribute(static_cast<i16>(cell >> 8));
    // A foreground above 15 carries the blink bit as 16, so 30 becomes colour 14 with blink set.
    if (pair.fg > 15) return {static_cast<i16>(pair.fg - 16), pair.bg, 1};
    return {pair.fg, pair.bg, 0};
}

void Show(Door& door, const std::string& text, const CellColours& c, i16 newLine) {
    ShowText(door, text, {.fg = c.fg, .bg = c.bg, .blink = c.blink != 0, .newLine = newLine != 0});
}

}  // namespace

void SaveLocalScreen(Door& door, SavedScreen& buffer, int /*page*/, int /*direct*/) {
    const ConsoleModel& model = door.io.console.Model();
    for (int row = 1; row <= ConsoleModel::kRows; ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            const Cell cell = model.At(row, column);
            // Model positions count from 1 and the buffer from 0: row 2, column 1 lands at index
            // 80.
            buffer[(row - 1) * kColumns + (column - 1)] =
                static_cast<uint16_t>(cell.ch | (cell.attr << 8));
        }
    }
}

void ReplayScreen(Door& door, const SavedScreen& buffer) {
    ClearScreen(door, 0);
    const ColourPair first = SplitAttribute(static_cast<i16>(buffer[0] >> 8));
    CellColours previous{first.fg, first.bg, 0};
    std::string run;
    for (int i = 0; i < kReplayedCells; ++i) {
        const auto character = static_cast<char>(buffer[i] & 0xFF);
        const CellColours colours = ColoursOf(buffer[i]);
        // Neighbours of one colour gather in a run. With colours 7, 7, 14 the first two go out
        // together and the third alone; a fourth cell in 14 starts the next run.
        if (colours == previous) {
            run += character;
        } else {
            Show(door, run, previous, 0);
            Show(door, std::string(1, character), colours, 0);
            run.clear();
        }
        previous = colours;
        if ((i + 1) % kColumns == 0) {
            // The last row gets no line end, which would carry the cursor past the replayed rows.
            const bool lastRow = i + 1 == kReplayedCells;
            Show(door, run, colours, lastRow ? 0 : 1);
            run.clear();
        }
    }
}

InterruptedInput RememberInput(Door& door) {
    DoorSession& s = door.session;
    const InterruptedInput input{s.screen.cursorRow, s.screen.cursorColumn, s.input.lastKeys,
                                 s.input.noNewLineAfterInput};
    // Cleared only after the copy above has kept the old value for RestoreInput.
    s.input.noNewLineAfterInput = 0;
    return input;
}

void RestoreInput(Door& door, const InterruptedInput& input) {
    DoorSession& s = door.session;
    s.screen.cursorRow = input.row;
    s.screen.cursorColumn = input.column;
    ShowText(door, "", {.fg = 15, .row = s.screen.cursorRow, .col = s.screen.cursorColumn});
    s.input.lastKeys = input.keys;
    s.input.noNewLineAfterInput = input.noNewLineAfterInput;
}

}  // namespace zorvane
