#pragma once
// What the tests of the SysOp's status rows, key legend and keys share: a DOOR.SYS and a
// PCBOARD.SYS caller with known particulars, and rows of the local console rendered as text and
// as a string of colour letters, to compare cell for cell with a literal row.
#include <string>

#include "platform/console/console_model.h"
#include "support/door_fixture.h"

namespace zorvane::test {

/// A row's colours, one letter per cell: 'w' black on white, 'B' blinking black on white, 'N'
/// yellow on red, '.' light grey on black, 'W' white on black, '?' anything else.
std::string AttributeRow(const ConsoleModel& model, int row);

class StatusRowsTest : public DoorTest {
  protected:
    /// Ann Lindqvist from a DOOR.SYS on node 7, remote at 28800 with error correction, 5 calls,
    /// logged on at 11:48; the door started at 12:00 (the fake clock's start) with 45 minutes.
    void UseDoorSysCaller();
    /// The same caller from a PCBOARD.SYS on node 12, 1234 calls, no SysOp-next mark.
    void UsePcboardCaller();

    std::string Text(int row) const { return console.Model().RowText(row); }
    std::string Colours(int row) const { return AttributeRow(console.Model(), row); }
    /// `width` characters of `row` from `column` on.
    std::string TextAt(int row, int column, int width) const {
        return Text(row).substr(static_cast<size_t>(column - 1), static_cast<size_t>(width));
    }
};

}  // namespace zorvane::test
