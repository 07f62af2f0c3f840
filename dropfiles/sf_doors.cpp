// SFDOORS.DAT: 33 trimmed lines, flags as the words TRUE and FALSE, the logon time as seconds
// after midnight. Written back whole with the minutes left and the games' charge.
#include <limits>
#include <string>
#include <vector>

#include "dropfiles/drop_file_formats.h"
#include "dropfiles/drop_file_reading.h"
#include "dropfiles/sf_doors_kept.h"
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
    return DecimalText(static_cast<long long>(s.kept.Of<SfDoorsKept>().line16 / kSecondsPerMinute) -
                       static_cast<long long>(s.writeBack.gameMinutes));
}

// Date of today as MM-DD-YY.
std::string TodayMmDdYy(Door& door) {
    return DateMmDdYy(door.io.clock.Now());
}

}  // namespace

void ReadSfDoors(Door& door) {
    DoorSession& s = door.session;
    SfDoorsKept& kept = s.kept.Of<SfDoorsKept>();
    s.bbs.dropFileKind = dropkind::kSfDoors;
    s.screen.displayOn = true;
    s.account.lastCallDate = TodayMmDdYy(door);
    LogonNow(door);
    s.account.timesOn = 1;
    AtLocation(droploc::kSfDoors, [&] {
        CheckDropFileExists(door, s.bbs.dropFilePath, droploc::kSfDoors);
        const DropLines line = ReadDropLines(s.bbs.dropFilePath, kSfDoorsLines);
        RequireAccountLines(s.bbs.dropFilePath, line, kAccountLines);
        s.account.userRecord = DropNumber16(line[1]);
        s.account.userName = line[2];
        s.account.password = line[3];
        s.account.firstName = line[4];
        s.port.connectSpeed = DropNumber32(line[5]) != 0 ? line[5] : std::string("LOCAL");
        s.port.comPort = DropNumber16(line[6]);
        s.account.minutesAtEntry = DropNumber16(line[7]);
        kept.line8 = DropNumber32(line[8]);
        kept.line9 = line[9];
        kept.line10 = line[10];
        if (UpperCased(kept.line10) == "TRUE") {
            s.screen.ansiActive = true;
            s.screen.graphicsAllowed = true;
        }
        s.account.securityLevel = DropNumber32(line[11]);
        s.account.totalUploads = DropNumber32(line[12]);
        s.account.totalDownloads = DropNumber32(line[13]);
        s.account.timeAllowed = DropNumber16(line[14]);
        // The logon time as the BBS gives it, H:M without leading zeros; the minute the time
        // accounting starts from stays the door's start.
        s.account.logonSecond = DropNumber32(line[15]);
        s.account.logonTime = DecimalText(s.account.logonSecond / 3600) + ":" +
                              DecimalText((s.account.logonSecond % 3600) / 60);
        kept.line16 = Line16Kept(line[16]);
        kept.line17 = line[17];
        kept.line18 = line[18];
        kept.line19 = line[19];
        kept.line20 = line[20];
        if (UpperCased(line[21]) == "TRUE") s.port.errorCorrected = true;
        kept.line22 = line[22];
        kept.line23 = line[23];
        s.bbs.nodeNumber = DropNumber16(line[24]);
        kept.line25 = DropNumber32(line[25]);
        s.account.filesDownloadedToday = DropNumber32(line[26]);
        s.account.maxDailyDownloadK = DropNumber32(line[27]);
        s.account.dailyDownloadK = DropNumber32(line[28]);
        s.account.totalUploadK = DropNumber32(line[29]);
        s.account.totalDownloadK = DropNumber32(line[30]);
        s.account.homePhone = line[31];
        s.account.city = line[32];
        if (!line[33].empty()) kept.line33 = line[33];
    });
}

void WriteSfDoors(Door& door) {
    const DoorSession& s = door.session;
    const SfDoorsKept& kept = s.kept.Of<SfDoorsKept>();
    AtLocation(droploc::kWriteSfDoors, [&] {
        std::vector<std::string> lines = {
            DecimalText(s.account.userRecord),
            s.account.userName,
            s.account.password,
            s.account.firstName,
            s.port.connectSpeed == "LOCAL" ? std::string("0") : s.port.connectSpeed,
            DecimalText(s.port.comPort),
            DecimalText(s.writeBack.minutesLeft),
            DecimalText(kept.line8),
            kept.line9,
            kept.line10,
            DecimalText(s.account.securityLevel),
            DecimalText(s.account.totalUploads),
            DecimalText(s.account.totalDownloads),
            DecimalText(s.account.timeAllowed),
            DecimalText(s.account.logonSecond),
            Line16Text(s),
            kept.line17,
            kept.line18,
            kept.line19,
            kept.line20,
            s.port.errorCorrected ? std::string("TRUE") : std::string("FALSE"),
            kept.line22,
            kept.line23,
            DecimalText(s.bbs.nodeNumber),
            DecimalText(kept.line25),
            DecimalText(s.account.filesDownloadedToday),
            DecimalText(s.account.maxDailyDownloadK),
            DecimalText(s.account.dailyDownloadK),
            DecimalText(s.account.totalUploadK),
            DecimalText(s.account.totalDownloadK),
            s.account.homePhone,
            s.account.city,
        };
        if (!kept.line33.empty()) lines.push_back(kept.line33);
        ReplaceFile(s.bbs.dropFilePath, JoinTextLines(lines));
    });
}

}  // namespace zorvane
