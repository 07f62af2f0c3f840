// USERINFO.DAT: 19 text lines that a BBS writes beside a DOOR.SYS. The dispatch reads that
// DOOR.SYS first; these lines then take over the fields they name. Only USERINFO.DAT is
// written back: the DOOR.SYS beside it stays as the BBS wrote it.
#include <string>
#include <vector>

#include "dropfiles/drop_file_formats.h"
#include "dropfiles/drop_file_reading.h"
#include "dropfiles/text_drop_files.h"
#include "dropfiles/user_info_kept.h"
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
    UserInfoKept& kept = s.kept.Of<UserInfoKept>();
    s.account.userName = line[1];
    s.port.connectSpeed = line[2];
    kept.line3 = line[3];
    s.account.ansiInNgMode = line[4];
    s.port.errorCorrected = line[5] == "Y";
    kept.line6 = line[6];
    // The logon time opens line 6. Without one, the DOOR.SYS's logon time stays, so the
    // minutes used are never counted from midnight.
    const std::string logonTime(TrimBlanks(std::string_view(line[6]).substr(0, 5)));
    if (!logonTime.empty()) {
        s.account.logonTime = logonTime;
        s.account.logonMinute = LogonMinuteOf(s.account.logonTime);
    }
    kept.line7 = line[7];
    s.account.minutesAtEntry = DropNumber16(line[8]);
    kept.line9 = line[9];
    s.account.lastConference = DropNumber16(line[10]);
    kept.line11 = DropNumber16(line[11]);
    kept.line12 = line[12];
    kept.line13 = DropNumber16(line[13]);
    kept.line14 = line[14];
    s.account.aliasName = line[15];
    kept.line16 = line[16];
    kept.line17 = DropNumber32(line[17]);
    kept.line18 = DropNumber32(line[18]);
    s.account.lastFileScanDate = line[19];
}

std::vector<std::string> UserInfoLines(const DoorSession& s) {
    const UserInfoKept& kept = s.kept.Of<UserInfoKept>();
    return {
        s.account.userName,
        s.port.connectSpeed,
        kept.line3,
        s.account.ansiInNgMode,
        s.port.errorCorrected ? "Y" : "N",
        kept.line6,
        kept.line7,
        DecimalText(s.writeBack.minutesLeft),
        kept.line9,
        DecimalText(s.account.lastConference),
        DecimalText(kept.line11),
        kept.line12,
        DecimalText(kept.line13),
        kept.line14,
        s.account.aliasName,
        kept.line16,
        DecimalText(kept.line17),
        DecimalText(kept.line18),
        std::string(TrimBlanks(s.account.lastFileScanDate)),
    };
}

}  // namespace

std::string UserInfoText(const DoorSession& session) {
    return JoinTextLines(UserInfoLines(session));
}

void MarkUserInfoLogOff(DoorSession& session) {
    if (session.bbs.dropFileKind == dropkind::kUserInfo && session.writeBack.logoffOnExit) {
        session.kept.Of<UserInfoKept>().line16 = "Y";
    }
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
