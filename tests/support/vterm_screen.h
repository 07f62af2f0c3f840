#pragma once
// libvterm, an independent terminal emulator, as a screen to check terminal output against.
#include <cstdint>
#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;

namespace zorvane {
class ConsoleModel;
}

namespace zorvane::test {

class VtermScreen {
  public:
    /// A blank `rows` x `columns` emulator that reads UTF-8, or with `utf8` false shows each
    /// byte in a cell of its own, as a CP437 terminal does (libvterm then shows a byte from
    /// 0xA0 up as the ASCII character of its low seven bits).
    explicit VtermScreen(int rows = 25, int columns = 80, bool utf8 = true);
    ~VtermScreen();
    VtermScreen(const VtermScreen&) = delete;
    VtermScreen& operator=(const VtermScreen&) = delete;

    /// Terminal output, as the emulator would receive it.
    void Feed(std::string_view bytes);
    /// What the emulator has answered since the last call, as a terminal sends it back to the
    /// program (the cursor position report asked for with ESC [ 6 n, for one).
    std::string TakeReplies();

    int Rows() const { return rows_; }
    int Columns() const { return columns_; }
    /// The character shown at `row`, `column` (1-based); a blank for an empty cell.
    char32_t CharAt(int row, int column) const;
    /// The PC attribute the cell shows, -1 for colours a PC cannot show.
    int AttributeAt(int row, int column) const;
    /// The row (1-based) as UTF-8 text, every column, blanks for empty cells.
    std::string RowText(int row) const;
    int CursorRow() const;     ///< 1-based
    int CursorColumn() const;  ///< 1-based

    /// Where the screen differs from the top-left of `model` (characters, colours, cursor);
    /// empty when they agree.
    std::string DescribeDifferences(const ConsoleModel& model) const;

  private:
    int rows_;
    int columns_;
    VTerm* vt_;
    VTermScreen* screen_;
};

/// Feeds UTF-8 terminal output to a fresh `rows` x `columns` emulator and describes where its
/// screen differs from the top-left of `model`; empty when they agree.
std::string DescribeVtermDifferences(std::string_view utf8Bytes, const ConsoleModel& model,
                                     int rows, int columns);

/// The door's CP437 bytes as the UTF-8 the emulator reads: printable bytes above 0x7F become
/// their Unicode form, the rest (text, controls, sequences) go through as they are.
std::string AsUtf8(std::string_view cp437);

}  // namespace zorvane::test
