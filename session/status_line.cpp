/*
 * Paints the two rows below the door's text straight into the console model. A refresh brings the
 * minutes up to date, opens the area, prints the fields with one pen and closes the area again.
 * Opening and closing belong together: the first widens the text window to all rows, and the
 * second narrows it and puts the tracked cursor back. While the local display is off, the minutes
 * are still updated but nothing is drawn.
 */
#include "session/status_line.h"

#include "platform/os/clock.h"
#include "session/time_accounting.h"

namespace zorvane {
namespace {

constexpr int kTopRow = 24;
constexpr int kBottomRow = 25;
constexpr int kLastDoorRow = 23;

bool TwoLetterPcboardKind(const DoorSession& s) {
    return s.bbs.dropFileKind == dropkind::kPcboardSys || s.bbs.dropFileKind == dropkind::kUsersSys;
}

/// Minutes in 3 positions at `column`, or in 4 one column earlier once they pass 999.
void DrawMinutes(StatusPen& pen, int row, int column, i16 minutes) {
    // Both pictures end in the same column: at column 71, 999 fills 71 to 73 and 1000 fills 70 to
    // 73, so column 74 stays free for the flag.
    if (minutes > 999) {
        pen.At(row, column - 1).Print(RightAligned(minutes, 4));
    } else {
        pen.At(row, column).Print(RightAligned(minutes, 3));
    }
}

/// Times on in the picture its size asks for: 12,345 / 1,234 / 123 / 12 / " 5 ".
std::string TimesOnText(i16 timesOn) {
    const std::string digits = std::to_string(timesOn);
    if (timesOn >= 1000) {
        // Splits three digits from the end: 12345 gives "12" and "345". An i16 ends at 32767, so
        // one comma is enough.
        return digits.substr(0, digits.size() - 3) + "," + digits.substr(digits.size() - 3);
    }
    if (timesOn >= 10) return digits;
    return " " + digits + " ";
}

}  // namespace

StatusPen& StatusPen::Print(std::string_view text) {
    for (char c : text) {
        model_.Put(row_, column_, Cell{static_cast<uint8_t>(c), attr_});
        ++column_;
    }
    return *this;
}

std::string RightAligned(long long value, int width) {
    const std::string digits = std::to_string(value);
    // Checked before the subtraction below, which would wrap around for a text longer than the
    // width. 1234 in 3 positions gives "%1234".
    if (static_cast<int>(digits.size()) > width) return "%" + digits;
    return std::string(static_cast<size_t>(width) - digits.size(), ' ') + digits;
}

void BlankStatusRows(StatusPen& pen) {
    const std::string blanks(ConsoleModel::kColumns, ' ');
    pen.Colour(status_colour::kText).At(kTopRow, 1).Print(blanks);
    pen.At(kBottomRow, 1).Print(blanks);
}

void BeginStatusRows(Door& door, StatusPen& pen) {
    const DoorSession& s = door.session;
    ConsoleModel& model = door.io.console.Model();
    model.SetWindow(1, ConsoleModel::kRows);
    BlankStatusRows(pen);
    pen.Colour(status_colour::kNode).At(kTopRow, 1).Print(std::to_string(s.bbs.nodeNumber));
    // Still in the node colour, so a one-digit node also fills columns 1 and 2.
    if (s.bbs.nodeNumber < 10) pen.Print(" ");
    pen.Colour(status_colour::kText);
}

void EndStatusRows(Door& door) {
    const DoorSession& s = door.session;
    ConsoleModel& model = door.io.console.Model();
    model.SetWindow(1, kLastDoorRow);
    model.SetAttribute(status_colour::kDoorText);
    model.SetCursor(s.screen.cursorRow, s.screen.cursorColumn);
    model.SetCursorVisible(true);
}

void FollowDisplaySwitch(Door& door) {
    door.io.console.SetShown(door.session.screen.displayOn == -1);
}

void UpdateStatusLine(Door& door) {
    AccountTime(door);
    FollowDisplaySwitch(door);
    DoorSession& s = door.session;
    if (s.screen.displayOn != -1) return;

    door.io.console.Model().SetCursorVisible(false);
    s.screen.helpLineShown = 0;
    StatusPen pen(door.io.console.Model());
    BeginStatusRows(door, pen);

    const bool errorCorrected = s.port.localMode == 0 && s.port.errorCorrected != 0;
    pen.Print("(" + s.port.connectSpeed + (errorCorrected ? "E" : "") + ") " + s.account.userName);
    const std::string title = s.bbs.doorName + s.bbs.doorVersion;
    // A title too long to centre (a column below 1) always follows the caller's name.
    int titleColumn = (79 - static_cast<int>(title.size())) / 2;
    // A 19-character title centres at (79 - 19) / 2 = 30; if the name leaves the pen at 35, the
    // title moves to 37.
    if (pen.Column() > titleColumn) titleColumn = pen.Column() + 2;
    pen.At(kTopRow, titleColumn).Print(title);
    // Drawn after the title, so the fields from here on overwrite a name or title that reaches
    // them.
    DrawMinutes(pen, kTopRow, 71, s.writeBack.minutesUsed);
    if (TwoLetterPcboardKind(s)) {
        pen.Colour(status_colour::kBlinking).At(kTopRow, 74).Print(s.writeBack.sysopNextFlag);
        // The pen keeps its colour between calls, so without this the logon time would blink too.
        pen.Colour(status_colour::kText);
    }
    pen.At(kTopRow, 75).Print(s.account.logonTime);

    pen.At(kBottomRow, 1).Print(s.screen.ansiActive == -1 ? "G" : "A");
    pen.At(kBottomRow, 3).Print("(" + s.account.lastCallDate + ")  ");
    pen.At(kBottomRow, 15).Print("Sec(0)=" + std::to_string(s.account.securityLevel));
    pen.At(kBottomRow, 27).Print("Times On=" + TimesOnText(s.account.timesOn));
    // Follows on from the pen, because the width of the times-on text varies.
    pen.Print("  Up:Dn=" + std::to_string(s.account.totalUploads) + ":" +
              std::to_string(s.account.totalDownloads));
    pen.At(kBottomRow, 60).Print("HOME=Help");
    DrawMinutes(pen, kBottomRow, 71, s.writeBack.minutesLeft);
    pen.At(kBottomRow, 75).Print(TimeHhMm(door.io.clock.Now()));

    EndStatusRows(door);
}

}  // namespace zorvane
