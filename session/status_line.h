#pragma once
// The SysOp's status rows (24 and 25 of the local console) and the pen that draws them.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/console/console_model.h"
#include "session/door.h"

namespace zorvane {

/// The PC colours of the status rows.
namespace status_colour {
inline constexpr uint8_t kText = 0x70;       ///< black on white
inline constexpr uint8_t kBlinking = 0xF0;   ///< blinking black on white
inline constexpr uint8_t kNode = 0x4E;       ///< yellow on red
inline constexpr uint8_t kDoorText = 0x0F;   ///< white on black, the door's own output
inline constexpr uint8_t kPlainText = 0x07;  ///< light grey on black
}  // namespace status_colour

/// Writes text straight into the console model's cells, in one colour, from a row and column
/// on; cells past column 80 are dropped. The console's cursor is left where it is.
class StatusPen {
  public:
    explicit StatusPen(ConsoleModel& model) : model_(model) {}
    StatusPen& At(int row, int column) {
        row_ = row;
        column_ = column;
        return *this;
    }
    StatusPen& Colour(uint8_t attr) {
        attr_ = attr;
        return *this;
    }
    StatusPen& Print(std::string_view text);
    /// The column the next character goes to.
    int Column() const { return column_; }

  private:
    ConsoleModel& model_;
    int row_ = 1;
    int column_ = 1;
    uint8_t attr_ = status_colour::kText;
};

/// Blanks rows 24 and 25 in black on white.
void BlankStatusRows(StatusPen& pen);

/// Opens the status area for drawing: text window rows 1-25, rows 24 and 25 blanked in black on
/// white, and the node number at row 24, column 1 in yellow on red (a blank after a one-digit
/// node). The pen is left after the node number, in black on white.
void BeginStatusRows(Door& door, StatusPen& pen);
/// Closes the status area: text window rows 1-23 (door output stays above the status rows),
/// the door's white on black, the console cursor back at the tracked position and shown.
void EndStatusRows(Door& door);

/// `value` right-aligned in `width` positions; a wider number is shown in full after "%".
std::string RightAligned(long long value, int width);

/// Recomputes the caller's minutes (AccountTime) and, while the local console mirrors the
/// session, draws the status rows: node, connection and caller, the door's title, minutes used,
/// the SysOp-next mark (PCBOARD.SYS and USERS.SYS sessions), logon time, terminal, last call,
/// security level, times on, uploads and downloads, minutes left and the time now. Drawing puts
/// the help legend away (helpLineShown 0).
/// Before anything else it has the SysOp's terminal follow the local display switch.
void UpdateStatusLine(Door& door);

/// The SysOp's terminal shows the console model while displayOn is -1 and a blank screen
/// otherwise; the model mirrors the caller's screen either way.
void FollowDisplaySwitch(Door& door);

}  // namespace zorvane
