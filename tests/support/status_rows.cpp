/*
 * Renders one row of the console model's attributes as letters, and fills the fixture's session
 * with a known caller. The PCBOARD.SYS caller is built on the DOOR.SYS one, so a value changed
 * there reaches the tests of both.
 */
#include "support/status_rows.h"

namespace zorvane::test {

std::string AttributeRow(const ConsoleModel& model, int row) {
    std::string letters;
    // Model columns count from 1, so the letter for column c stands at index c - 1 of the result.
    for (int column = 1; column <= ConsoleModel::kColumns; ++column) {
        switch (model.At(row, column).attr) {
            case 0x70:
                letters += 'w';
                break;
            case 0xF0:
                letters += 'B';
                break;
            case 0x4E:
                letters += 'N';
                break;
            case 0x07:
                letters += '.';
                break;
            case 0x0F:
                letters += 'W';
                break;
            default:
                letters += '?';
                break;
        }
    }
    return letters;
}

void StatusRowsTest::UseDoorSysCaller() {
    UseRemoteAnsiCaller();
    DoorSession& s = door.session;
    s.bbs.dropFileKind = dropkind::kDoorSys;
    s.bbs.nodeNumber = 7;
    s.port.connectSpeed = "28800";
    s.port.errorCorrected = 1;
    s.account.userName = "Ann Lindqvist";
    s.bbs.doorName = "Zorvane";
    s.bbs.doorVersion = " 1.10";
    s.account.logonTime = "11:48";
    // 708 minutes after midnight, the same time as the "11:48" text above; the door starts at 720,
    // twelve minutes later. Change the text and the number together.
    s.account.logonMinute = 11 * 60 + 48;
    s.time.doorStartMinute = 12 * 60;
    s.account.minutesAtEntry = 45;
    s.account.lastCallDate = "12-20-26";
    s.account.securityLevel = 50;
    s.account.timesOn = 5;
    s.account.totalUploads = 3;
    s.account.totalDownloads = 14;
    s.screen.cursorRow = 10;
    s.screen.cursorColumn = 5;
}

void StatusRowsTest::UsePcboardCaller() {
    // Has to come first: it also sets the drop file kind, node and call count, and would undo the
    // values below.
    UseDoorSysCaller();
    DoorSession& s = door.session;
    s.bbs.dropFileKind = dropkind::kPcboardSys;
    s.bbs.nodeNumber = 12;
    s.account.timesOn = 1234;
    s.writeBack.sysopNextFlag = " ";
}

}  // namespace zorvane::test
