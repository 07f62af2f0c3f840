/*
 * Turns a console row's attributes into a string that tests can compare with a literal, and fills
 * the fixture's session with fixed callers. The second caller is built on the first, so a field it
 * does not set again keeps the first one's value.
 */
#include "support/status_rows.h"

namespace zorvane::test {

// Each column adds exactly one letter, an unlisted attribute included, so the letter at index n
// belongs to column n + 1.
std::string AttributeRow(const ConsoleModel& model, int row) {
    std::string letters;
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
    s.dropFileKind = dropkind::kDoorSys;
    s.nodeNumber = 7;
    s.connectSpeed = "28800";
    s.errorCorrected = 1;
    s.userName = "Ann Lindqvist";
    s.doorName = "Zorvane";
    s.doorVersion = " 1.10";
    s.logonTime = "11:48";
    // Minutes since midnight, matching logonTime: 11 * 60 + 48 = 708, twelve before the door's
    // start at 720.
    s.logonMinute = 11 * 60 + 48;
    s.doorStartMinute = 12 * 60;
    s.minutesAtEntry = 45;
    s.lastCallDate = "12-20-26";
    s.securityLevel = 50;
    s.timesOn = 5;
    s.totalUploads = 3;
    s.totalDownloads = 14;
    s.cursorRow = 10;
    s.cursorColumn = 5;
}

void StatusRowsTest::UsePcboardCaller() {
    // Has to come first: it sets the drop file kind, node number and call count that are replaced
    // below.
    UseDoorSysCaller();
    DoorSession& s = door.session;
    s.dropFileKind = dropkind::kPcboardSys;
    s.nodeNumber = 12;
    s.timesOn = 1234;
    s.sysopNextFlag = " ";
}

}  // namespace zorvane::test
