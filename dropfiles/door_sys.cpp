// DOOR.SYS: 52 text lines, one field each; older BBSes write only the first 32 or 33. The
// reader keeps every line the writer has to give back; the writer rebuilds the file from the
// session with the minutes left now in line 19 and the flags as the SysOp left them.
#include <string>
#include <vector>

#include "dropfiles/door_sys_kept.h"
#include "dropfiles/drop_file_formats.h"
#include "dropfiles/drop_file_reading.h"
#include "dropfiles/drop_port.h"
#include "dropfiles/text_drop_files.h"
#include "platform/files/files.h"
#include "platform/text/text.h"

namespace zorvane {
namespace {

constexpr int kDoorSysLines = 52;

// The lines without which a DOOR.SYS is no caller's account.
constexpr AccountLine kAccountLines[] = {
    {1, "the port"},
    {10, "the caller's name"},
    {19, "the minutes left"},
};

// Line 17: MM?DD?YY with any separator becomes MM-DD-YY (a date written with slashes gets
// dashes). A BBS that left the line empty gets it back empty rather than a bare "--".
std::string DashedDate(const std::string& line) {
    if (line.empty()) return line;
    const std::string month = line.substr(0, 2);
    const std::string day = line.size() > 3 ? line.substr(3, 2) : std::string();
    const std::string year = line.size() >= 2 ? line.substr(line.size() - 2) : line;
    return month + "-" + day + "-" + year;
}

void ApplyLines(DoorSession& s, const DropLines& line) {
    s.port.comPortName = line[1];
    s.kept.Of<DoorSysKept>().baudLine = line[2];
    s.port.connectSpeed = line[2];
    s.port.dataBits = DropNumber16(line[3]);
    s.bbs.nodeNumber = DropNumber16(line[4]);
    s.port.portSpeed = line[5];
    s.screen.displayOn = DropYesNo(line[6]);
    s.writeBack.printerOn = DropYesNo(line[7]);
    s.writeBack.pageBell = DropYesNo(line[8]);
    s.writeBack.callerAlarm = DropYesNo(line[9]);
    s.account.userName = line[10];
    s.account.city = line[11];
    s.account.homePhone = line[12];
    s.account.dataPhone = line[13];
    s.account.password = line[14];
    s.account.securityLevel = DropNumber32(line[15]);
    s.account.timesOn = DropNumber16(line[16]);
    s.account.lastCallDate = DashedDate(line[17]);
    s.account.secondsLeftText = line[18];
    s.account.minutesAtEntry = DropNumber16(line[19]);
    s.account.graphicsText = UpperAscii(line[20]);
    s.screen.graphicsAllowed = s.account.graphicsText == "GR" || s.account.graphicsText == "RIP";
    s.account.pageLength = DropNumber16(line[21]);
    s.account.expertMode = line[22];
    s.account.conferencesRegistered = line[23];
    s.account.currentConference = line[24];
    s.account.expirationDate = line[25];
    s.account.userRecord = DropNumber16(line[26]);
    s.account.defaultProtocol = line[27];
    s.account.totalUploads = DropNumber32(line[28]);
    s.account.totalDownloads = DropNumber32(line[29]);
    s.account.dailyDownloadK = DropNumber32(line[30]);
    s.account.maxDailyDownloadK = DropNumber32(line[31]);
    s.account.birthDate = line[32];
    s.bbs.mainDirectory = line[33];
    s.bbs.genDirectory = line[34];
    s.kept.Of<DoorSysKept>().sysopName = line[35];
    s.account.aliasName = line[36];
    s.account.eventTime = line[37];
    s.port.errorCorrected = line[38] == "Y";
    s.account.ansiInNgMode = line[39];
    s.account.recordLockingText = line[40];
    s.account.defaultColor = DropNumber16(line[41]);
    s.account.timeCredits = DropNumber16(line[42]);
    s.account.lastFileScanDate = line[43];
    s.account.logonTime = line[44];
    s.account.logonMinute = LogonMinuteOf(s.account.logonTime);
    s.account.lastCallTime = line[45];
    s.account.maxDailyFiles = DropNumber32(line[46]);
    s.account.filesDownloadedToday = DropNumber32(line[47]);
    s.account.totalUploadK = DropNumber32(line[48]);
    s.account.totalDownloadK = DropNumber32(line[49]);
    s.account.userComment = line[50];
    s.account.doorsOpened = DropNumber16(line[51]);
    s.account.messagesLeft = DropNumber32(line[52]);
}

std::vector<std::string> DoorSysLines(const DoorSession& s) {
    const DoorSysKept& kept = s.kept.Of<DoorSysKept>();
    std::vector<std::string> lines = {
        s.port.comPortName,
        kept.baudLine,
        DecimalText(s.port.dataBits),
        DecimalText(s.bbs.nodeNumber),
        s.port.portSpeed,
        YesNoText(s.screen.displayOn),
        YesNoText(s.writeBack.printerOn),
        YesNoText(s.writeBack.pageBell),
        YesNoText(s.writeBack.callerAlarm),
        s.account.userName,
        s.account.city,
        s.account.homePhone,
        s.account.dataPhone,
        s.account.password,
        DecimalText(s.account.securityLevel),
        DecimalText(s.account.timesOn),
        s.account.lastCallDate,
        s.account.secondsLeftText,
        DecimalText(s.writeBack.minutesLeft),
        s.account.graphicsText,
        DecimalText(s.account.pageLength),
        s.account.expertMode,
        s.account.conferencesRegistered,
        std::string(SkipBlanks(s.account.currentConference)),
        s.account.expirationDate,
        DecimalText(s.account.userRecord),
        s.account.defaultProtocol,
        DecimalText(s.account.totalUploads),
        DecimalText(s.account.totalDownloads),
        DecimalText(s.account.dailyDownloadK),
        DecimalText(s.account.maxDailyDownloadK),
        s.account.birthDate,
    };
    // A BBS that wrote the short forms gets them back: 32 lines without the directories, 33
    // with the main directory alone. A file that held more lines keeps them all, even when
    // its directory lines were empty.
    const int linesRead = kept.linesRead;
    if (s.bbs.mainDirectory.empty() && linesRead < 33) return lines;
    lines.push_back(s.bbs.mainDirectory);
    if (s.bbs.genDirectory.empty() && linesRead < 34) return lines;
    const std::vector<std::string> rest = {
        s.bbs.genDirectory,
        kept.sysopName,
        s.account.aliasName,
        s.account.eventTime,
        s.port.errorCorrected ? "Y" : "N",
        s.account.ansiInNgMode,
        s.account.recordLockingText,
        DecimalText(s.account.defaultColor),
        DecimalText(s.account.timeCredits),
        s.account.lastFileScanDate,
        s.account.logonTime,
        s.account.lastCallTime,
        DecimalText(s.account.maxDailyFiles),
        DecimalText(s.account.filesDownloadedToday),
        DecimalText(s.account.totalUploadK),
        DecimalText(s.account.totalDownloadK),
        s.account.userComment,
        DecimalText(s.account.doorsOpened),
        DecimalText(s.account.messagesLeft),
    };
    lines.insert(lines.end(), rest.begin(), rest.end());
    return lines;
}

}  // namespace

std::string DoorSysText(const DoorSession& session) {
    return JoinTextLines(DoorSysLines(session));
}

void ReadDoorSys(Door& door) {
    DoorSession& s = door.session;
    s.bbs.dropFileKind = dropkind::kDoorSys;
    CheckDropFileExists(door, s.bbs.dropFilePath, droploc::kDoorSys);
    AtLocation(droploc::kDoorSys, [&] {
        const DropLines lines = ReadDropLines(s.bbs.dropFilePath, kDoorSysLines);
        RequireAccountLines(s.bbs.dropFilePath, lines, kAccountLines);
        ApplyLines(s, lines);
        s.kept.Of<DoorSysKept>().linesRead = static_cast<i16>(lines.Count());
        if (UpperAscii(s.port.comPortName) == "LOCAL") s.port.comPortName = "COM0:";
        ApplyPortRule(s);
    });
    if (s.account.logonTime.empty()) LogonNow(door);
}

void WriteDoorSys(Door& door) {
    AtLocation(droploc::kWriteDoorSys,
               [&] { ReplaceFile(door.session.bbs.dropFilePath, DoorSysText(door.session)); });
}

}  // namespace zorvane
