// SFDOORS.DAT: 33 trimmed lines, flags as the words TRUE and FALSE, the logon time as seconds
// after midnight. Written back whole with the minutes left and the games' charge.
#include <limits>
#include <string>
#include <vector>

#include "dropfiles/drop_file_formats.h"
#include "dropfiles/drop_file_reading.h"
#include "platform/files/files.h"

namespace zorvane {
namespace {

constexpr int kSfDoorsLines = 33;
constexpr i32 kSecondsPerMinute = 60;

// The lines without which an SFDOORS.DAT is no caller's account.
constexpr AccountLine kAccountLines[] = {
    {2, "the caller's name"},
    {6, "the port"},
    {7, "the minutes left"},
};

std::string UpperCased(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

// Line 16 is in minutes; the session keeps it sixty-fold, in seconds, so a number that cannot
// be kept so is an Overflow like any number too big to keep.
i32 Line16Kept(std::string_view line) {
    constexpr i32 kLimit = std::numeric_limits<i32>::max() / kSecondsPerMinute;
    const i32 seconds = DropNumber32(line);
    if (seconds < -kLimit || seconds > kLimit) {
        RaiseFailure(6, 0, "SFDOORS.DAT line 16 \"" + std::string(line) + "\" does not fit");
    }
    return seconds * kSecondsPerMinute;
}

// The BBS counts the caller's time from the logon second, the minutes allowed and the minutes
// of line 16: what the games took (a prize gives minutes back) is taken off those minutes,
// because the BBS's clock cannot see it. A session without games writes the number it read.
std::string Line16Text(const DoorSession& s) {
    return DecimalText(static_cast<long long>(s.sfDoorsLine16 / kSecondsPerMinute) -
                       static_cast<long long>(s.gameMinutes));
}

// Date of today as MM-DD-YY.
std::string TodayMmDdYy(Door& door) {
    return DateMmDdYy(door.io.clock.Now());
}

}  // namespace

void ReadSfDoors(Door& door) {
    DoorSession& s = door.session;
    s.dropFileKind = dropkind::kSfDoors;
    s.displayOn = -1;
    s.lastCallDate = TodayMmDdYy(door);
    LogonNow(door);
    s.timesOn = 1;
    AtLocation(droploc::kSfDoors, [&] {
        CheckDropFileExists(door, s.dropFilePath, droploc::kSfDoors);
        const DropLines line = ReadDropLines(s.dropFilePath, kSfDoorsLines);
        RequireAccountLines(s.dropFilePath, line, kAccountLines);
        s.userRecord = DropNumber16(line[1]);
        s.userName = line[2];
        s.password = line[3];
        s.firstName = line[4];
        s.connectSpeed = DropNumber32(line[5]) != 0 ? line[5] : std::string("LOCAL");
        s.comPort = DropNumber16(line[6]);
        s.minutesAtEntry = DropNumber16(line[7]);
        s.sfDoorsLine8 = DropNumber32(line[8]);
        s.sfDoorsLine9 = line[9];
        s.sfDoorsLine10 = line[10];
        if (UpperCased(s.sfDoorsLine10) == "TRUE") {
            s.ansiActive = -1;
            s.graphicsAllowed = -1;
        }
        s.securityLevel = DropNumber32(line[11]);
        s.totalUploads = DropNumber32(line[12]);
        s.totalDownloads = DropNumber32(line[13]);
        s.timeAllowed = DropNumber16(line[14]);
        // The logon time as the BBS gives it, H:M without leading zeros; the minute the time
        // accounting starts from stays the door's start.
        s.logonSecond = DropNumber32(line[15]);
        s.logonTime =
            DecimalText(s.logonSecond / 3600) + ":" + DecimalText((s.logonSecond % 3600) / 60);
        s.sfDoorsLine16 = Line16Kept(line[16]);
        s.sfDoorsLine17 = line[17];
        s.sfDoorsLine18 = line[18];
        s.sfDoorsLine19 = line[19];
        s.sfDoorsLine20 = line[20];
        if (UpperCased(line[21]) == "TRUE") s.errorCorrected = 1;
        s.sfDoorsLine22 = line[22];
        s.sfDoorsLine23 = line[23];
        s.nodeNumber = DropNumber16(line[24]);
        s.sfDoorsLine25 = DropNumber32(line[25]);
        s.filesDownloadedToday = DropNumber32(line[26]);
        s.maxDailyDownloadK = DropNumber32(line[27]);
        s.dailyDownloadK = DropNumber32(line[28]);
        s.totalUploadK = DropNumber32(line[29]);
        s.totalDownloadK = DropNumber32(line[30]);
        s.homePhone = line[31];
        s.city = line[32];
        if (!line[33].empty()) s.dorinfoLine13 = line[33];
    });
}

void WriteSfDoors(Door& door) {
    const DoorSession& s = door.session;
    AtLocation(droploc::kWriteSfDoors, [&] {
        std::vector<std::string> lines = {
            DecimalText(s.userRecord),
            s.userName,
            s.password,
            s.firstName,
            s.connectSpeed == "LOCAL" ? std::string("0") : s.connectSpeed,
            DecimalText(s.comPort),
            DecimalText(s.minutesLeft),
            DecimalText(s.sfDoorsLine8),
            s.sfDoorsLine9,
            s.sfDoorsLine10,
            DecimalText(s.securityLevel),
            DecimalText(s.totalUploads),
            DecimalText(s.totalDownloads),
            DecimalText(s.timeAllowed),
            DecimalText(s.logonSecond),
            Line16Text(s),
            s.sfDoorsLine17,
            s.sfDoorsLine18,
            s.sfDoorsLine19,
            s.sfDoorsLine20,
            s.errorCorrected == 1 ? std::string("TRUE") : std::string("FALSE"),
            s.sfDoorsLine22,
            s.sfDoorsLine23,
            DecimalText(s.nodeNumber),
            DecimalText(s.sfDoorsLine25),
            DecimalText(s.filesDownloadedToday),
            DecimalText(s.maxDailyDownloadK),
            DecimalText(s.dailyDownloadK),
            DecimalText(s.totalUploadK),
            DecimalText(s.totalDownloadK),
            s.homePhone,
            s.city,
        };
        if (!s.dorinfoLine13.empty()) lines.push_back(s.dorinfoLine13);
        ReplaceFile(s.dropFilePath, JoinTextLines(lines));
    });
}

}  // namespace zorvane
