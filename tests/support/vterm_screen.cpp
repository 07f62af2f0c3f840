/*
 * Feeds terminal output to a libvterm emulator and reads its cells back in PC terms, so that they
 * compare directly with the console model. A cell's colours pass through PcColour and PcAttribute,
 * its character through CharAt, and DescribeDifferences sets both against the model's cell. Rows
 * and columns count from 1 here and from 0 in libvterm; CellAt and the two cursor methods convert.
 */
#include "support/vterm_screen.h"

#include <vterm.h>

#include <sstream>

#include "platform/console/console_model.h"
#include "platform/text/cp437.h"

namespace zorvane::test {
namespace {

// ANSI counts red as 1 and blue as 4, the PC the other way round, so 1 and 4 swap, and with them 3
// and 6.
constexpr uint8_t kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// A libvterm colour as a PC colour number: 0-7, 8-15 for the bright ones.
int PcColour(const VTermColor& colour, bool foreground) {
    // Default colours count as light grey on black, so a cell nobody has written to gives 0x07.
    if (foreground && VTERM_COLOR_IS_DEFAULT_FG(&colour)) return 7;
    if (!foreground && VTERM_COLOR_IS_DEFAULT_BG(&colour)) return 0;
    if (!VTERM_COLOR_IS_INDEXED(&colour) || colour.indexed.idx > 15) return -1;
    const int index = colour.indexed.idx;
    // Index 9, ANSI bright red, becomes 4 | 8 = 12.
    return index < 8 ? kAnsiToPc[index] : kAnsiToPc[index - 8] | 8;
}

// The PC attribute a libvterm cell shows: reverse swaps the colours, bold brightens the
// foreground that shows.
int PcAttribute(const VTermScreenCell& cell) {
    int fg = PcColour(cell.fg, true);
    int bg = PcColour(cell.bg, false);
    // Checked before the bits are combined, where a -1 would set them all.
    if (fg < 0 || bg < 0) return -1;
    if (cell.attrs.reverse) {
        const int shownFg = bg;
        // The background has three bits, so a bright foreground loses its brightness when swapped:
        // grey on black reversed gives 0x70, or 0xF0 when it blinks.
        bg = fg & 7;
        fg = shownFg;
    }
    // Bold comes after the swap so that it brightens the colour shown in front. Bold ANSI yellow
    // on red gives 6 | 8 over 4, which is 0x4E.
    if (cell.attrs.bold) fg |= 8;
    return fg | (bg & 7) << 4 | (cell.attrs.blink ? 0x80 : 0);
}

VTermScreenCell CellAt(VTermScreen* screen, int row, int column) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen, VTermPos{row - 1, column - 1}, &cell);
    return cell;
}

}  // namespace

VtermScreen::VtermScreen(int rows, int columns, bool utf8)
    : rows_(rows), columns_(columns), vt_(vterm_new(rows, columns)) {
    // Set before the reset, which chooses the character decoding by this mode.
    vterm_set_utf8(vt_, utf8 ? 1 : 0);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen_, 1);
}

VtermScreen::~VtermScreen() {
    // Frees the screen too, since libvterm's terminal owns it.
    vterm_free(vt_);
}

void VtermScreen::Feed(std::string_view bytes) {
    vterm_input_write(vt_, bytes.data(), bytes.size());
}

std::string VtermScreen::TakeReplies() {
    // Sized by what is waiting, then cut to what was read. Reading empties the emulator's buffer,
    // so the next call returns new answers alone.
    std::string replies(vterm_output_get_buffer_current(vt_), '\0');
    replies.resize(vterm_output_read(vt_, replies.data(), replies.size()));
    return replies;
}

char32_t VtermScreen::CharAt(int row, int column) const {
    const uint32_t shown = CellAt(screen_, row, column).chars[0];
    return shown == 0 ? U' ' : shown;
}

int VtermScreen::AttributeAt(int row, int column) const {
    return PcAttribute(CellAt(screen_, row, column));
}

std::string VtermScreen::RowText(int row) const {
    std::string text;
    for (int column = 1; column <= columns_; ++column) text += Utf8Of(CharAt(row, column));
    return text;
}

int VtermScreen::CursorRow() const {
    VTermPos cursor{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &cursor);
    return cursor.row + 1;
}

int VtermScreen::CursorColumn() const {
    VTermPos cursor{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &cursor);
    return cursor.col + 1;
}

std::string VtermScreen::DescribeDifferences(const ConsoleModel& model) const {
    std::ostringstream out;
    int differences = 0;
    // Walks the emulator's size, so the model must have at least as many rows and columns.
    for (int row = 1; row <= rows_; ++row) {
        for (int column = 1; column <= columns_; ++column) {
            const char32_t shown = CharAt(row, column);
            const Cell expected = model.At(row, column);
            const int attr = AttributeAt(row, column);
            if (shown == Cp437ToUnicode(expected.ch) && attr == expected.attr) continue;
            // Counting goes on after the eighth difference, so the last line can give the total.
            if (++differences <= 8) {
                // Row and column are written before the switch to hex, and std::dec restores
                // decimal for the next cell. An attribute of -1 shows as ffffffff.
                out << "cell " << row << "," << column << ": emulator U+" << std::hex
                    << static_cast<uint32_t>(shown) << " attr " << attr << ", model U+"
                    << static_cast<uint32_t>(Cp437ToUnicode(expected.ch)) << " attr "
                    << int(expected.attr) << std::dec << "\n";
            }
        }
    }
    if (differences > 8) out << "... " << differences << " cells differ\n";
    if (CursorRow() != model.CursorRow() || CursorColumn() != model.CursorColumn()) {
        out << "cursor: emulator " << CursorRow() << "," << CursorColumn() << ", model "
            << model.CursorRow() << "," << model.CursorColumn() << "\n";
    }
    return out.str();
}

std::string DescribeVtermDifferences(std::string_view utf8Bytes, const ConsoleModel& model,
                                     int rows, int columns) {
    VtermScreen screen(rows, columns);
    screen.Feed(utf8Bytes);
    return screen.DescribeDifferences(model);
}

std::string AsUtf8(std::string_view cp437) {
    std::string out;
    for (char c : cp437) {
        // Plain char may be signed, and a byte such as 0x94 would then be negative and fail the
        // test below. Unsigned, it becomes the two bytes C3 B6.
        const auto ch = static_cast<uint8_t>(c);
        out += ch >= 0x80 ? Cp437ToUtf8(ch) : std::string(1, c);
    }
    return out;
}

}  // namespace zorvane::test
