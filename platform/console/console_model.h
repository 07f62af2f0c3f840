#pragma once
// The SysOp's screen as plain data: 80 x 25 cells of a CP437 character and a PC attribute, a
// cursor, a scrolling text window and the ANSI interpreter that the door's output goes through.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zorvane {

/// One screen cell: a code page 437 character and a PC attribute (bits 0-3 foreground, 4-6
/// background, 7 blink).
struct Cell {
    uint8_t ch = ' ';
    uint8_t attr = 0x07;
    bool operator==(const Cell&) const = default;
};

class ConsoleModel {
  public:
    static constexpr int kRows = 25;
    static constexpr int kColumns = 80;

    ConsoleModel();

    /// Interprets `bytes` as the caller's terminal would: printable CP437 characters, CR, LF,
    /// BS, TAB, FF (clears the window), BEL (counted, see TakeBells), and the ANSI sequences the
    /// door uses (CUP/HVP, CUU/CUD/CUF/CUB, ED, EL, SGR, save and restore cursor, cursor shown
    /// or hidden). Any other control sequence is consumed whole and ignored. Cursor movement and
    /// erasing stay inside the text window; output wraps after column 80 (when the next
    /// character arrives, as terminals do) and scrolls inside the window. ESC[2J clears the
    /// window and homes the cursor, as on a BBS caller's ANSI terminal. Numbers are clamped.
    void Write(std::string_view bytes);

    /// Cell at a 1-based row and column; outside the screen gives a blank cell.
    Cell At(int row, int column) const;
    /// Writes a cell directly (status line, banner letters, screen copies); outside is ignored.
    void Put(int row, int column, Cell cell);
    /// The characters of a row as CP437 text (80 bytes), for tests and read-back.
    std::string RowText(int row) const;

    /// 1-based cursor position; SetCursor clamps to the screen. After a character lands in
    /// column 80 the cursor stays there until the next character wraps it.
    int CursorRow() const { return cursorRow_ + 1; }
    int CursorColumn() const { return cursorColumn_ + 1; }
    void SetCursor(int row, int column);
    bool CursorVisible() const { return cursorVisible_; }
    void SetCursorVisible(bool visible) { cursorVisible_ = visible; }

    /// The colour new characters get (a PC attribute, reverse video already applied).
    uint8_t Attribute() const { return attr_; }
    /// Sets the colour directly; reverse video is switched off.
    void SetAttribute(uint8_t attr);

    /// The text window that output scrolls in, 1-based inclusive rows (1-23 or 1-25). The
    /// cursor is moved inside it.
    void SetWindow(int top, int bottom);
    int WindowTop() const { return windowTop_ + 1; }
    int WindowBottom() const { return windowBottom_ + 1; }
    /// Blanks the window in the current attribute and homes the cursor to its top-left.
    void ClearWindow();

    /// Number of BEL characters written since the last call; resets the count.
    int TakeBells();

  private:
    void Control(uint8_t ch);
    void PutPrintable(uint8_t ch);
    void LineFeed();
    void ScrollWindowUp();
    void EraseCells(int row, int fromColumn, int toColumn);  // 0-based inclusive
    void EraseDisplay(int mode);
    void EraseLine(int mode);
    void MoveCursor(int row, int column);  // 0-based, clamped; cancels a pending wrap
    void SaveCursor(bool withAttribute);
    void RestoreCursor();
    void Escape(uint8_t ch);
    void CsiByte(uint8_t ch);
    void ExecuteCsi(uint8_t final);
    void ApplySgr();
    void UpdateAttribute();
    int Param(int index, int fallback) const;

    std::array<std::array<Cell, kColumns>, kRows> cells_{};
    int cursorRow_ = 0;         // 0-based
    int cursorColumn_ = 0;      // 0-based
    bool wrapPending_ = false;  // a character landed in column 80; the next one wraps
    int savedRow_ = 0;
    int savedColumn_ = 0;
    bool savedWithPen_ = false;  // ESC 7 keeps the colour too, ESC[s only the position
    uint8_t savedPen_ = 0x07;
    bool savedReverse_ = false;
    int windowTop_ = 0;
    int windowBottom_ = kRows - 1;
    uint8_t pen_ = 0x07;    // the colour as selected, before reverse video
    bool reverse_ = false;  // SGR 7: foreground and background shown swapped
    uint8_t attr_ = 0x07;   // what new cells get: pen_ with reverse applied
    bool cursorVisible_ = true;
    int bells_ = 0;

    // ANSI parser state.
    enum class ParseState { Ground, Escape, EscapeIntermediate, Csi, String, StringEscape };
    static constexpr int kMaxParams = 16;
    ParseState state_ = ParseState::Ground;
    std::array<int, kMaxParams> params_{};
    int paramCount_ = 0;
    bool privateMarker_ = false;  // '?' (or another private marker) opened the sequence
    bool csiIgnored_ = false;     // intermediates or misplaced bytes: consume but do nothing
};

}  // namespace zorvane
