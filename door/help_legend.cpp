/*
 * Swaps the two bottom rows of the SysOp's screen between the key legend and the normal status
 * rows. The session's helpLineShown decides which way a call goes: it is flipped first, then the
 * rows are redrawn only if the local display is on. The legend is written to the console model
 * through a StatusPen, between BeginStatusRows and EndStatusRows.
 */
#include "door/help_legend.h"

#include <string>

#include "session/status_line.h"

namespace zorvane {
namespace {

constexpr int kTopRow = 24;
constexpr int kBottomRow = 25;

// Only -1 counts as set; 1 or any other value gives N.
const char* YesNo(i16 flag) {
    return flag == -1 ? "Y" : "N";
}

void DrawLegend(Door& door) {
    const DoorSession& s = door.session;
    ConsoleModel& model = door.io.console.Model();
    model.SetWindow(1, ConsoleModel::kRows);
    model.SetCursor(kTopRow, 1);
    model.SetCursorVisible(false);
    StatusPen pen(model);
    BeginStatusRows(door, pen);

    // The arrows are the PC's arrow glyphs: up 24, down 25, right 26 and left 27 (ESC).
    const std::string up(1, '\x18'), down(1, '\x19'), right(1, '\x1a');
    if (s.bbs.dropFileKind == dropkind::kPcboardSys || s.bbs.dropFileKind == dropkind::kUsersSys) {
        pen.Print("ALT-N = NEXT   ALT-X = DOS    ");
        pen.Print(up + " = Time+   " + down + " = Time-   " + right + " = Level+   ");
        pen.Print(s.screen.escapeText + " = Level-");
    } else {
        pen.Print(" ");
        pen.Print(up + " = Add Time     " + down + " = Subtract Time     " + right +
                  " = Add Level     ");
        pen.Print(s.screen.escapeText + " = Subtract Level ");
    }

    pen.At(kBottomRow, 1)
        .Print("  F3=Print[ ]  F4=Page[ ]  F5=Shell  F7=Alarm[ ]  F8=Dump  F9=Display  F10=Chat");
    // Columns 12, 24 and 47 are the blanks between the brackets printed above, so changing that
    // text means moving these numbers too.
    pen.At(kBottomRow, 12).Print(YesNo(s.writeBack.printerOn));
    pen.At(kBottomRow, 24).Print(YesNo(s.writeBack.pageBell));
    pen.At(kBottomRow, 47).Print(YesNo(s.writeBack.callerAlarm));
    EndStatusRows(door);
}

}  // namespace

void ToggleSysopHelp(Door& door) {
    DoorSession& s = door.session;
    if (s.screen.helpLineShown == 0) {
        s.screen.helpLineShown = 1;
        if (s.screen.displayOn == -1) DrawLegend(door);
        return;
    }
    s.screen.helpLineShown = 0;
    if (s.screen.displayOn == -1) UpdateStatusLine(door);
}

}  // namespace zorvane
