// USERINFO.DAT: 19 text lines that a BBS writes beside a DOOR.SYS. The dispatch reads that
// DOOR.SYS first; these lines then take over the fields they name. Only USERINFO.DAT is
// written back: the DOOR.SYS beside it stays as the BBS wrote it.
#include <string>
#include <vector>

#include "dropfiles/drop_file_formats.h"
#include "dropfiles/drop_file_reading.h"
#include "dropfiles/text_drop_files.h"
#include "platform/files/files.h"
#include "platform/text/text.h"

namespace zorvane {
namespace {

constexpr int kUserInfoLines = 19;

// The lines without which a USERINFO.DAT is no caller's account; the port is the DOOR.SYS's.
constexpr AccountLine kAccountLines[] = {
    {1, "the caller's name"},
    {8, "the minutes left"},
};

void ApplyLines(DoorSession& s, const DropLines& line) {
    s.account.userName = line[1];
    s.port.connectSpeed = line[2];
    s.lines.callInfo.line27 = line[3];
    s.account.ansiInNgMode = line[4];
    s.port.errorCorrected = line[5] == "Y" ? 1 : 0;
    s.lines.callInfo.line11 = line[6];
    // The logon time opens line 6. Without one, the DOOR.SYS's logon time stays, so the
    // minutes used are never counted from midnight.
    const std::string logonTime(TrimBlanks(std::string_view(line[6]).substr(0, 5)));
    if (!logonTime.empty()) {
        s.account.logonTime = logonTime;
        s.account.logonMinute = LogonMinuteOf(s.account.logonTime);
    }
    s.lines.callInfo.line10 = line[7];
    s.account.minutesAtEntry = DropNumber16(line[8]);
    s.lines.userInfo.line9 = line[9];
    s.account.lastConference = DropNumber16(line[10]);
    s.lines.userInfo.line11 = DropNumber16(line[11]);
    s.lines.userInfo.line12 = line[12];
    s.lines.userInfo.line13 = DropNumber16(line[13]);
    s.lines.callInfo.line36 = line[14];
    s.account.aliasName = line[15];
    s.lines.userInfo.line16 = line[16];
    s.lines.userInfo.line17 = DropNumber32(line[17]);
    s.lines.userInfo.line18 = DropNumber32(line[18]);
    s.account.lastFileScanDate = line[19];
}

std::vector<std::string> UserInfoLines(const DoorSession& s) {
    return {
        s.account.userName,
        s.port.connectSpeed,
        s.lines.callInfo.line27,
        s.account.ansiInNgMode,
        s.port.errorCorrected == 1 ? "Y" : "N",
        s.lines.callInfo.line11,
        s.lines.callInfo.line10,
        DecimalText(s.writeBack.minutesLeft),
        s.lines.userInfo.line9,
        DecimalText(s.account.lastConference),
        DecimalText(s.lines.userInfo.line11),
        s.lines.userInfo.line12,
        DecimalText(s.lines.userInfo.line13),
        s.lines.callInfo.line36,
        s.account.aliasName,
        s.lines.userInfo.line16,
        DecimalText(s.lines.userInfo.line17),
        DecimalText(s.lines.userInfo.line18),
        std::string(TrimBlanks(s.account.lastFileScanDate)),
    };
}

}  // namespace

std::string UserInfoText(const DoorSession& session) {
    return JoinTextLines(UserInfoLines(session));
}

void ReadUserInfo(Door& door) {
    DoorSession& s = door.session;
    s.bbs.dropFileKind = dropkind::kUserInfo;
    CheckDropFileExists(door, s.bbs.dropFilePath, droploc::kUserInfo);
    AtLocation(droploc::kUserInfo, [&] {
        const DropLines lines = ReadDropLines(s.bbs.dropFilePath, kUserInfoLines);
        RequireAccountLines(s.bbs.dropFilePath, lines, kAccountLines);
        ApplyLines(s, lines);
    });
}

void WriteUserInfo(Door& door) {
    AtLocation(droploc::kWriteUserInfo,
               [&] { ReplaceFile(door.session.bbs.dropFilePath, UserInfoText(door.session)); });
}

}  // namespace zorvane
