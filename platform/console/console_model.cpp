/*
 * Keeps an 80 x 25 screen in memory and updates it from a stream of CP437 bytes and ANSI
 * sequences. Write feeds each byte to a state machine: printable bytes become cells, control bytes
 * act at once, and a finished CSI sequence goes to ExecuteCsi with the numbers CsiByte collected.
 * Rows and columns are 0-based inside and 1-based in the public calls that take or return them.
 * Cursor moves go through MoveCursor, which also cancels a pending wrap; printing and wrapping set
 * the column directly. Selected colours live in pen_ and reverse_, and attr_ is derived from them.
 */
#include "platform/console/console_model.h"

#include <algorithm>

namespace zorvane {
namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kCancel = 0x18;  // CAN and SUB abandon a sequence
constexpr uint8_t kSubstitute = 0x1A;
constexpr int kParamLimit = 9999;  // larger numbers mean "as far as it goes" anyway
// The cap keeps the counter from overflowing when nobody collects the bells.
constexpr int kBellLimit = 1000000;
constexpr int kTabWidth = 8;

// ANSI colour order (black, red, green, yellow, blue, magenta, cyan, white) to PC order.
constexpr uint8_t kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

ConsoleModel::ConsoleModel() = default;

// The parser state is a member, so a sequence split between two calls still completes: "ESC[3" in
// one and "1m" in the next select red.
void ConsoleModel::Write(std::string_view bytes) {
    for (char c : bytes) {
        const auto ch = static_cast<uint8_t>(c);
        switch (state_) {
            case ParseState::Ground:
                if (ch == kEsc) {
                    state_ = ParseState::Escape;
                } else if (ch < 0x20) {
                    Control(ch);
                } else if (ch != 0x7F) {
                    // Bytes from 0x80 up arrive here as CP437 characters; they are not treated as
                    // 8-bit control codes.
                    PutPrintable(ch);
                }
                break;
            case ParseState::Escape:
                Escape(ch);
                break;
            // Reached by sequences such as ESC ( B: "(" leads here and "B" ends the sequence, so
            // neither is printed.
            case ParseState::EscapeIntermediate:
                if (ch == kEsc) {
                    state_ = ParseState::Escape;
                } else if (ch == kCancel || ch == kSubstitute || ch >= 0x30) {
                    state_ = ParseState::Ground;  // the final byte: nothing we honour
                } else if (ch < 0x20) {
                    Control(ch);
                }
                break;
            case ParseState::Csi:
                CsiByte(ch);
                break;
            case ParseState::String:
                // OSC, DCS, SOS, PM and APC run to BEL or ESC \ and show nothing.
                if (ch == 0x07 || ch == kCancel || ch == kSubstitute) {
                    state_ = ParseState::Ground;
                } else if (ch == kEsc) {
                    state_ = ParseState::StringEscape;
                }
                break;
            case ParseState::StringEscape:
                state_ = ParseState::Escape;
                if (ch == '\\') {
                    state_ = ParseState::Ground;
                } else {
                    Escape(ch);  // an ESC that starts a new sequence ends the string too
                }
                break;
        }
    }
}

void ConsoleModel::Control(uint8_t ch) {
    switch (ch) {
        case 0x07:
            bells_ = std::min(bells_ + 1, kBellLimit);
            break;
        case 0x08:
            // Backspace only moves; the character it lands on stays until something overwrites it.
            if (cursorColumn_ > 0) MoveCursor(cursorRow_, cursorColumn_ - 1);
            break;
        case 0x09: {
            // Stops lie at every eighth column: from index 3 the next is (3 / 8 + 1) * 8 = 8,
            // while from 76 the result 80 is held at 79.
            const int next = std::min((cursorColumn_ / kTabWidth + 1) * kTabWidth, kColumns - 1);
            // At the last column a tab goes nowhere and a pending wrap stays pending.
            if (next != cursorColumn_) MoveCursor(cursorRow_, next);
            break;
        }
        case 0x0A:
            LineFeed();
            break;
        case 0x0C:
            ClearWindow();
            break;
        case 0x0D:
            // This also cancels a pending wrap, so a full 80-column line followed by CR LF
            // advances one row and not two.
            if (cursorColumn_ != 0) MoveCursor(cursorRow_, 0);
            break;
        default:
            break;  // other control characters do nothing on an ANSI terminal
    }
}

void ConsoleModel::PutPrintable(uint8_t ch) {
    // The wrap owed by the previous character in column 80 is paid only now. The column is set to
    // 0 here because LineFeed leaves it unchanged.
    if (wrapPending_) {
        wrapPending_ = false;
        cursorColumn_ = 0;
        LineFeed();
    }
    cells_[cursorRow_][cursorColumn_] = Cell{ch, attr_};
    if (cursorColumn_ == kColumns - 1) {
        wrapPending_ = true;
    } else {
        ++cursorColumn_;
    }
}

// Moves down without returning to column 0. Only the window's bottom row scrolls; a cursor placed
// below the window moves down to the screen's last row and then stays there.
void ConsoleModel::LineFeed() {
    if (cursorRow_ == windowBottom_) {
        // Scrolling leaves the cursor where it is, so a pending wrap survives it.
        ScrollWindowUp();
    } else if (cursorRow_ < kRows - 1) {
        MoveCursor(cursorRow_ + 1, cursorColumn_);
    }
}

void ConsoleModel::ScrollWindowUp() {
    // Copying from the top down reads each row before it is overwritten. Rows outside the window
    // are not touched.
    for (int row = windowTop_; row < windowBottom_; ++row) cells_[row] = cells_[row + 1];
    EraseCells(windowBottom_, 0, kColumns - 1);
}

void ConsoleModel::EraseCells(int row, int fromColumn, int toColumn) {
    // Erased cells take the current colour, background included, as on ANSI-BBS terminals.
    for (int column = fromColumn; column <= toColumn; ++column) {
        cells_[row][column] = Cell{' ', attr_};
    }
}

void ConsoleModel::EraseDisplay(int mode) {
    switch (mode) {
        case 0:
            EraseCells(cursorRow_, cursorColumn_, kColumns - 1);
            // With the cursor below the window this loop has nothing to do, and only the rest of
            // the cursor's row is erased.
            for (int row = cursorRow_ + 1; row <= windowBottom_; ++row) {
                EraseCells(row, 0, kColumns - 1);
            }
            break;
        case 1:
            // The limit spares rows between the window and a cursor below it. With window rows
            // 1-23 and the cursor on row 25, min(24, 23) erases indexes 0 to 22, and the cursor's
            // row follows separately.
            for (int row = windowTop_; row < std::min(cursorRow_, windowBottom_ + 1); ++row) {
                EraseCells(row, 0, kColumns - 1);
            }
            EraseCells(cursorRow_, 0, cursorColumn_);
            break;
        case 2:
            ClearWindow();
            break;
        default:
            break;
    }
}

void ConsoleModel::EraseLine(int mode) {
    switch (mode) {
        case 0:
            EraseCells(cursorRow_, cursorColumn_, kColumns - 1);
            break;
        case 1:
            EraseCells(cursorRow_, 0, cursorColumn_);
            break;
        case 2:
            EraseCells(cursorRow_, 0, kColumns - 1);
            break;
        default:
            break;
    }
}

void ConsoleModel::MoveCursor(int row, int column) {
    cursorRow_ = std::clamp(row, 0, kRows - 1);
    cursorColumn_ = std::clamp(column, 0, kColumns - 1);
    wrapPending_ = false;
}

// ESC 7 and ESC[s share one slot, so the later one wins. After ESC[s a restore leaves the colour
// alone even if an earlier ESC 7 saved one.
void ConsoleModel::SaveCursor(bool withAttribute) {
    savedRow_ = cursorRow_;
    savedColumn_ = cursorColumn_;
    savedWithPen_ = withAttribute;
    if (withAttribute) {
        savedPen_ = pen_;
        savedReverse_ = reverse_;
    }
}

void ConsoleModel::RestoreCursor() {
    // An absolute move like any other: it stays inside the window.
    MoveCursor(std::clamp(savedRow_, windowTop_, windowBottom_), savedColumn_);
    if (savedWithPen_) {
        pen_ = savedPen_;
        reverse_ = savedReverse_;
        UpdateAttribute();
    }
}

void ConsoleModel::Escape(uint8_t ch) {
    // Ground is the default outcome; the branches that continue a sequence set their own state
    // afterwards.
    state_ = ParseState::Ground;
    switch (ch) {
        case '[':
            state_ = ParseState::Csi;
            // Old numbers must be cleared because digits are added onto whatever a slot holds, and
            // an omitted number has to read as 0.
            params_.fill(0);
            paramCount_ = 0;
            privateMarker_ = false;
            csiIgnored_ = false;
            return;
        case ']':
        case 'P':
        case 'X':
        case '^':
        case '_':
            state_ = ParseState::String;
            return;
        case '7':
            SaveCursor(true);
            return;
        case '8':
            RestoreCursor();
            return;
        case kEsc:
            state_ = ParseState::Escape;
            return;
        default:
            break;
    }
    if (ch == kCancel || ch == kSubstitute) return;
    if (ch < 0x20) {
        Control(ch);  // a control inside a sequence still acts, and the sequence goes on
        state_ = ParseState::Escape;
    } else if (ch < 0x30) {
        state_ = ParseState::EscapeIntermediate;
    }
    // Any other ESC + character is consumed and ignored.
}

void ConsoleModel::CsiByte(uint8_t ch) {
    if (ch >= '0' && ch <= '9') {
        // The count stays 0 until a digit or separator arrives, which tells ESC[m from ESC[0m. For
        // ";5" the separator raises it to 1 and then 2, so the 5 lands in the second slot and the
        // first stays 0.
        if (paramCount_ == 0) paramCount_ = 1;
        if (paramCount_ <= kMaxParams) {
            int& value = params_[paramCount_ - 1];
            // Clamping at every digit keeps the product small, so a long run of digits cannot
            // overflow the int.
            value = std::min(value * 10 + (ch - '0'), kParamLimit);
        }
    } else if (ch == ';' || ch == ':') {
        if (paramCount_ == 0) paramCount_ = 1;
        // The count stops one past the array. From there digits are dropped by the check above,
        // and the last stored number is not altered.
        paramCount_ = std::min(paramCount_ + 1, kMaxParams + 1);
    } else if (ch >= 0x3C && ch <= 0x3F) {
        // A private marker is only one at the very start; '?' is the one we look at.
        if (ch == '?' && paramCount_ == 0 && !privateMarker_) {
            privateMarker_ = true;
        } else {
            csiIgnored_ = true;
        }
    } else if (ch >= 0x20 && ch <= 0x2F) {
        csiIgnored_ = true;  // intermediates: sequences we do not interpret
    } else if (ch >= 0x40 && ch <= 0x7E) {
        state_ = ParseState::Ground;
        // An ignored sequence is still read up to its final byte, so none of it shows up as text.
        if (!csiIgnored_) ExecuteCsi(ch);
    } else if (ch == kEsc) {
        state_ = ParseState::Escape;
    } else if (ch == kCancel || ch == kSubstitute || ch >= 0x80) {
        state_ = ParseState::Ground;  // abandoned; the byte goes with it
    } else if (ch < 0x20) {
        // The state is unchanged, so the control acts and the sequence then carries on with its
        // numbers intact.
        Control(ch);
    }
}

// An omitted number and an explicit 0 both give the fallback, so ESC[C and ESC[0C each move one
// column.
int ConsoleModel::Param(int index, int fallback) const {
    if (index >= std::min(paramCount_, kMaxParams)) return fallback;
    return params_[index] == 0 ? fallback : params_[index];
}

void ConsoleModel::ExecuteCsi(uint8_t final) {
    if (privateMarker_) {
        if (final != 'h' && final != 'l') return;
        // Every listed mode is looked at, so 25 is honoured among others; ESC[?25l hides the
        // cursor and ESC[?25h shows it.
        for (int i = 0; i < std::min(paramCount_, kMaxParams); ++i) {
            if (params_[i] == 25) cursorVisible_ = final == 'h';
        }
        return;
    }
    // Vertical moves stay inside the window while the cursor is in it.
    const int top = cursorRow_ >= windowTop_ ? windowTop_ : 0;
    // With window rows 1-23 and the cursor on row 25, bottom is the screen's last index, 24. Using
    // the window's limit there would make a move down pull the cursor up to row 23.
    const int bottom = cursorRow_ <= windowBottom_ ? windowBottom_ : kRows - 1;
    const int count = Param(0, 1);
    switch (final) {
        case 'H':
        case 'f':
            // Rows count from the top of the screen and are then held in the window: with a window
            // of 1-23, ESC[25;1H lands on row 23.
            MoveCursor(std::clamp(Param(0, 1) - 1, windowTop_, windowBottom_), Param(1, 1) - 1);
            break;
        case 'A':
            MoveCursor(std::max(cursorRow_ - count, top), cursorColumn_);
            break;
        case 'B':
            MoveCursor(std::min(cursorRow_ + count, bottom), cursorColumn_);
            break;
        case 'C':
            MoveCursor(cursorRow_, cursorColumn_ + count);
            break;
        case 'D':
            MoveCursor(cursorRow_, cursorColumn_ - count);
            break;
        case 'J':
            EraseDisplay(Param(0, 0));
            break;
        case 'K':
            EraseLine(Param(0, 0));
            break;
        case 'm':
            ApplySgr();
            break;
        case 's':
            SaveCursor(false);
            break;
        case 'u':
            RestoreCursor();
            break;
        default:
            break;  // other finals (device status, scrolling regions, ...) are ignored
    }
}

void ConsoleModel::ApplySgr() {
    const int count = std::max(1, std::min(paramCount_, kMaxParams));  // ESC[m is ESC[0m
    // The index also jumps inside the loop: in 38;5;1 the 5 and the 1 are skipped, as they would
    // otherwise switch on blink and brightness.
    for (int i = 0; i < count; ++i) {
        const int value = params_[i];
        if (value == 0) {
            pen_ = 0x07;
            reverse_ = false;
        } else if (value == 1) {
            pen_ |= 0x08;
        } else if (value == 22) {
            pen_ &= 0xF7;
        } else if (value == 5) {
            pen_ |= 0x80;
        } else if (value == 25) {
            pen_ &= 0x7F;
        } else if (value == 7 || value == 27) {
            reverse_ = value == 7;
        } else if (value >= 30 && value <= 37) {
            // The mask keeps brightness, so the order does not matter: from 0x07, both "1;31" and
            // "31;1" end at 0x0C.
            pen_ = static_cast<uint8_t>((pen_ & 0xF8) | kAnsiToPc[value - 30]);
        } else if (value == 39) {
            pen_ = static_cast<uint8_t>((pen_ & 0xF8) | 0x07);
        } else if (value >= 40 && value <= 47) {
            pen_ = static_cast<uint8_t>((pen_ & 0x8F) | (kAnsiToPc[value - 40] << 4));
        } else if (value == 49) {
            pen_ &= 0x8F;
        } else if (value >= 90 && value <= 97) {
            pen_ = static_cast<uint8_t>((pen_ & 0xF0) | 0x08 | kAnsiToPc[value - 90]);
        } else if (value >= 100 && value <= 107) {
            // Bright backgrounds become the plain colour, because bit 7 of the attribute means
            // blink.
            pen_ = static_cast<uint8_t>((pen_ & 0x8F) | (kAnsiToPc[value - 100] << 4));
        } else if ((value == 38 || value == 48) && i + 1 < count) {
            // 256-colour and RGB colours have no PC attribute: skip their numbers.
            i += params_[i + 1] == 5 ? 2 : params_[i + 1] == 2 ? 4 : 0;
        }
    }
    UpdateAttribute();
}

// Must run after any change to pen_ or reverse_, or new cells keep the old colour. As an example
// of reverse, pen 0x1F gives 0x08 | 0x70 | 0x01 = 0x79.
void ConsoleModel::UpdateAttribute() {
    if (!reverse_) {
        attr_ = pen_;
        return;
    }
    // Reverse swaps the two colours; brightness and blink stay with the foreground.
    attr_ = static_cast<uint8_t>((pen_ & 0x88) | ((pen_ & 0x07) << 4) | ((pen_ >> 4) & 0x07));
}

Cell ConsoleModel::At(int row, int column) const {
    if (row < 1 || row > kRows || column < 1 || column > kColumns) return Cell{};
    return cells_[row - 1][column - 1];
}

void ConsoleModel::Put(int row, int column, Cell cell) {
    if (row < 1 || row > kRows || column < 1 || column > kColumns) return;
    cells_[row - 1][column - 1] = cell;
}

std::string ConsoleModel::RowText(int row) const {
    std::string text(kColumns, ' ');
    if (row < 1 || row > kRows) return text;
    for (int column = 0; column < kColumns; ++column) {
        text[column] = static_cast<char>(cells_[row - 1][column].ch);
    }
    return text;
}

void ConsoleModel::SetCursor(int row, int column) {
    // Unlike the ANSI cursor moves, this is limited by the screen and not the window, so rows
    // below the window can be reached.
    MoveCursor(row - 1, column - 1);
}

void ConsoleModel::SetAttribute(uint8_t attr) {
    // The pen is set as well, so a later SGR that changes one part builds on this colour.
    pen_ = attr;
    reverse_ = false;
    attr_ = attr;
}

void ConsoleModel::SetWindow(int top, int bottom) {
    windowTop_ = std::clamp(top, 1, kRows) - 1;
    // The lower limit is the top row in 1-based form, so the window never has fewer than one row:
    // SetWindow(10, 5) gives row 10 alone.
    windowBottom_ = std::clamp(bottom, windowTop_ + 1, kRows) - 1;
    const int row = std::clamp(cursorRow_, windowTop_, windowBottom_);
    // The cursor moves only when it has to, since MoveCursor would drop a pending wrap.
    if (row != cursorRow_) MoveCursor(row, cursorColumn_);
}

void ConsoleModel::ClearWindow() {
    for (int row = windowTop_; row <= windowBottom_; ++row) EraseCells(row, 0, kColumns - 1);
    MoveCursor(windowTop_, 0);
}

int ConsoleModel::TakeBells() {
    const int bells = bells_;
    bells_ = 0;
    return bells;
}

}  // namespace zorvane
