// DOOR.SYS: 52 text lines, one field each; older BBSes write only the first 32 or 33. The
// reader keeps every line the writer has to give back; the writer rebuilds the file from the
// session with the minutes left now in line 19 and the flags as the SysOp left them.
#include <string>
#include <vector>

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
    s.comPortName = line[1];
    s.doorSysBaudLine = line[2];
    s.connectSpeed = line[2];
    s.dataBits = DropNumber16(line[3]);
    s.nodeNumber = DropNumber16(line[4]);
    s.portSpeed = line[5];
    s.displayOn = DropYesNo(line[6]);
    s.printerOn = DropYesNo(line[7]);
    s.pageBell = DropYesNo(line[8]);
    s.callerAlarm = DropYesNo(line[9]);
    s.userName = line[10];
    s.city = line[11];
    s.homePhone = line[12];
    s.dataPhone = line[13];
    s.password = line[14];
    s.securityLevel = DropNumber32(line[15]);
    s.timesOn = DropNumber16(line[16]);
    s.lastCallDate = DashedDate(line[17]);
    s.secondsLeftText = line[18];
    s.minutesAtEntry = DropNumber16(line[19]);
    s.graphicsText = UpperAscii(line[20]);
    s.graphicsAllowed = (s.graphicsText == "GR" || s.graphicsText == "RIP") ? -1 : 0;
    s.pageLength = DropNumber16(line[21]);
    s.expertMode = line[22];
    s.conferencesRegistered = line[23];
    s.currentConference = line[24];
    s.expirationDate = line[25];
    s.userRecord = DropNumber16(line[26]);
    s.defaultProtocol = line[27];
    s.totalUploads = DropNumber32(line[28]);
    s.totalDownloads = DropNumber32(line[29]);
    s.dailyDownloadK = DropNumber32(line[30]);
    s.maxDailyDownloadK = DropNumber32(line[31]);
    s.birthDate = line[32];
    s.mainDirectory = line[33];
    s.genDirectory = line[34];
    s.doorSysSysopName = line[35];
    s.aliasName = line[36];
    s.eventTime = line[37];
    s.errorCorrected = line[38] == "Y" ? 1 : 0;
    s.ansiInNgMode = line[39];
    s.recordLockingText = line[40];
    s.defaultColor = DropNumber16(line[41]);
    s.timeCredits = DropNumber16(line[42]);
    s.lastFileScanDate = line[43];
    s.logonTime = line[44];
    s.logonMinute = LogonMinuteOf(s.logonTime);
    s.lastCallTime = line[45];
    s.maxDailyFiles = DropNumber32(line[46]);
    s.filesDownloadedToday = DropNumber32(line[47]);
    s.totalUploadK = DropNumber32(line[48]);
    s.totalDownloadK = DropNumber32(line[49]);
    s.userComment = line[50];
    s.doorsOpened = DropNumber16(line[51]);
    s.messagesLeft = DropNumber32(line[52]);
}

std::vector<std::string> DoorSysLines(const DoorSession& s) {
    std::vector<std::string> lines = {
        s.comPortName,
        s.doorSysBaudLine,
        DecimalText(s.dataBits),
        DecimalText(s.nodeNumber),
        s.portSpeed,
        YesNoText(s.displayOn),
        YesNoText(s.printerOn),
        YesNoText(s.pageBell),
        YesNoText(s.callerAlarm),
        s.userName,
        s.city,
        s.homePhone,
        s.dataPhone,
        s.password,
        DecimalText(s.securityLevel),
        DecimalText(s.timesOn),
        s.lastCallDate,
        s.secondsLeftText,
        DecimalText(s.minutesLeft),
        s.graphicsText,
        DecimalText(s.pageLength),
        s.expertMode,
        s.conferencesRegistered,
        std::string(SkipBlanks(s.currentConference)),
        s.expirationDate,
        DecimalText(s.userRecord),
        s.defaultProtocol,
        DecimalText(s.totalUploads),
        DecimalText(s.totalDownloads),
        DecimalText(s.dailyDownloadK),
        DecimalText(s.maxDailyDownloadK),
        s.birthDate,
    };
    // A BBS that wrote the short forms gets them back: 32 lines without the directories, 33
    // with the main directory alone. A file that held more lines keeps them all, even when
    // its directory lines were empty.
    const int linesRead = s.doorSysLinesRead;
    if (s.mainDirectory.empty() && linesRead < 33) return lines;
    lines.push_back(s.mainDirectory);
    if (s.genDirectory.empty() && linesRead < 34) return lines;
    const std::vector<std::string> rest = {
        s.genDirectory,
        s.doorSysSysopName,
        s.aliasName,
        s.eventTime,
        s.errorCorrected == 1 ? "Y" : "N",
        s.ansiInNgMode,
        s.recordLockingText,
        DecimalText(s.defaultColor),
        DecimalText(s.timeCredits),
        s.lastFileScanDate,
        s.logonTime,
        s.lastCallTime,
        DecimalText(s.maxDailyFiles),
        DecimalText(s.filesDownloadedToday),
        DecimalText(s.totalUploadK),
        DecimalText(s.totalDownloadK),
        s.userComment,
        DecimalText(s.doorsOpened),
        DecimalText(s.messagesLeft),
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
    s.dropFileKind = dropkind::kDoorSys;
    CheckDropFileExists(door, s.dropFilePath, droploc::kDoorSys);
    AtLocation(droploc::kDoorSys, [&] {
        const DropLines lines = ReadDropLines(s.dropFilePath, kDoorSysLines);
        RequireAccountLines(s.dropFilePath, lines, kAccountLines);
        ApplyLines(s, lines);
        s.doorSysLinesRead = static_cast<i16>(lines.Count());
        if (UpperAscii(s.comPortName) == "LOCAL") s.comPortName = "COM0:";
        ApplyPortRule(s);
    });
    if (s.logonTime.empty()) LogonNow(door);
}

void WriteDoorSys(Door& door) {
    AtLocation(droploc::kWriteDoorSys,
               [&] { ReplaceFile(door.session.dropFilePath, DoorSysText(door.session)); });
}

}  // namespace zorvane
