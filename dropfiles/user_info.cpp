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
    s.userName = line[1];
    s.connectSpeed = line[2];
    s.callInfoLine27 = line[3];
    s.ansiInNgMode = line[4];
    s.errorCorrected = line[5] == "Y" ? 1 : 0;
    s.callInfoLine11 = line[6];
    // The logon time opens line 6. Without one, the DOOR.SYS's logon time stays, so the
    // minutes used are never counted from midnight.
    const std::string logonTime(TrimBlanks(std::string_view(line[6]).substr(0, 5)));
    if (!logonTime.empty()) {
        s.logonTime = logonTime;
        s.logonMinute = LogonMinuteOf(s.logonTime);
    }
    s.callInfoLine10 = line[7];
    s.minutesAtEntry = DropNumber16(line[8]);
    s.userInfoLine9 = line[9];
    s.lastConference = DropNumber16(line[10]);
    s.userInfoLine11 = DropNumber16(line[11]);
    s.userInfoLine12 = line[12];
    s.userInfoLine13 = DropNumber16(line[13]);
    s.callInfoLine36 = line[14];
    s.aliasName = line[15];
    s.userInfoLine16 = line[16];
    s.userInfoLine17 = DropNumber32(line[17]);
    s.userInfoLine18 = DropNumber32(line[18]);
    s.lastFileScanDate = line[19];
}

std::vector<std::string> UserInfoLines(const DoorSession& s) {
    return {
        s.userName,
        s.connectSpeed,
        s.callInfoLine27,
        s.ansiInNgMode,
        s.errorCorrected == 1 ? "Y" : "N",
        s.callInfoLine11,
        s.callInfoLine10,
        DecimalText(s.minutesLeft),
        s.userInfoLine9,
        DecimalText(s.lastConference),
        DecimalText(s.userInfoLine11),
        s.userInfoLine12,
        DecimalText(s.userInfoLine13),
        s.callInfoLine36,
        s.aliasName,
        s.userInfoLine16,
        DecimalText(s.userInfoLine17),
        DecimalText(s.userInfoLine18),
        std::string(TrimBlanks(s.lastFileScanDate)),
    };
}

}  // namespace

std::string UserInfoText(const DoorSession& session) {
    return JoinTextLines(UserInfoLines(session));
}

void ReadUserInfo(Door& door) {
    DoorSession& s = door.session;
    s.dropFileKind = dropkind::kUserInfo;
    CheckDropFileExists(door, s.dropFilePath, droploc::kUserInfo);
    AtLocation(droploc::kUserInfo, [&] {
        const DropLines lines = ReadDropLines(s.dropFilePath, kUserInfoLines);
        RequireAccountLines(s.dropFilePath, lines, kAccountLines);
        ApplyLines(s, lines);
    });
}

void WriteUserInfo(Door& door) {
    AtLocation(droploc::kWriteUserInfo,
               [&] { ReplaceFile(door.session.dropFilePath, UserInfoText(door.session)); });
}

}  // namespace zorvane
