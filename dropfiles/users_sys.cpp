// A PCBoard session whose drop file is USERS.SYS: PCBOARD.SYS beside it for the node and the
// connection, PCBOARD.DAT for the paths, the users file for the dates, and USERS.SYS for the
// caller's account; written back to the users file, PCBOARD.SYS and USERS.SYS, with the
// caller log told of a remote caller's log-off.

#include "display/screen_helpers.h"
#include "display/sysop_notes.h"
#include "dropfiles/binary_fields.h"
#include "dropfiles/caller_log.h"
#include "dropfiles/drop_file_formats.h"
#include "dropfiles/drop_file_reading.h"
#include "dropfiles/pcboard_dat.h"
#include "dropfiles/pcboard_sys_record.h"
#include "dropfiles/pcboard_users_file.h"
#include "dropfiles/users_sys_record.h"
#include "platform/files/files.h"
#include "platform/os/exit_status.h"
#include "session/program_end.h"

namespace zorvane {
namespace {

// Where the steps of a USERS.SYS session report their failures.
constexpr i16 kReadPcboardSys = 80;
constexpr i16 kReadUsersFile = 100;
constexpr i16 kReadUsersSys = 110;
constexpr i16 kReadUsersSysWithAlias = 112;
constexpr i16 kWriteUsersFile = 9924;
constexpr i16 kWritePcboardSys = 180;
constexpr i16 kWriteUsersSys = 9930;
constexpr i16 kWriteUsersSysWithAlias = 9935;

constexpr std::string_view kUsersSysName = "USERS.SYS";
constexpr int kMissingNodeRecordWaitSeconds = 4;

/// PCBOARD.SYS in the directory of the USERS.SYS drop file.
std::string PcboardSysBeside(const std::string& usersSysPath) {
    const size_t keep = usersSysPath.size() >= kUsersSysName.size()
                            ? usersSysPath.size() - kUsersSysName.size()
                            : 0;
    return usersSysPath.substr(0, keep) + "PCBOARD.SYS";
}

/// Whether the file can give a whole 128-byte node record; a missing file cannot.
bool HoldsNodeRecord(const std::string& path) {
    try {
        (void)ReadAt(path, 0, static_cast<int64_t>(PcboardSysRecord{}.size()));
        return true;
    } catch (const RuntimeFailure& failure) {
        if (failure.number == 53 || failure.number == 62) return false;
        throw;
    }
}

[[noreturn]] void NoNodeRecord(Door& door, const std::string& path) {
    door.io.console.Write("\a");
    door.io.console.Write("Error reading PCBOARD.SYS\r\n");
    TellSysop(door, ShownPath(path) + " is missing or shorter than 128 bytes");
    SetExitCode(door, exitstatus::kDropFile);
    WaitSeconds(door, kMissingNodeRecordWaitSeconds);
    EndProgram(door);
}

}  // namespace

void ReadUsersSys(Door& door) {
    DoorSession& s = door.session;
    UsersSysKept& kept = s.kept.Of<UsersSysKept>();
    s.bbs.dropFileKind = dropkind::kUsersSys;
    CheckDropFileExists(door, s.bbs.dropFilePath, kReadUsersSys);
    const std::string pcboardSys = PcboardSysBeside(s.bbs.dropFilePath);
    AtLocation(kReadPcboardSys, [&] {
        if (!HoldsNodeRecord(pcboardSys)) NoNodeRecord(door, pcboardSys);
        LoadPcboardSys(s, pcboardSys);
        FillFromPcboardSys(s, false);
    });
    if (s.port.connectSpeed.empty()) {
        TellSysop(door, ShownPath(pcboardSys) + " names no connect rate; nothing to do");
        EndProgram(door);
    }
    AtLocation(kReadPcboardSys, [&] { RequirePcboardSysAccount(s, pcboardSys, false); });
    AtLocation(droploc::kPcboardDat, [&] { ReadPcboardDat(s); });
    AtLocation(kReadUsersFile, [&] { ReadUsersFileRecord(s, false); });
    AtLocation(kReadUsersSys, [&] {
        LoadImage(s.bbs.dropFilePath, 0, kept.image);
        s.bbs.usersSysVersion = FieldI16(kept.image, 0);
    });
    if (s.bbs.usersSysVersion >= kUsersSysAliasVersion) {
        AtLocation(kReadUsersSysWithAlias, [&] { LoadImage(s.bbs.dropFilePath, 0, kept.image15); });
    }
    AtLocation(
        s.bbs.usersSysVersion >= kUsersSysAliasVersion ? kReadUsersSysWithAlias : kReadUsersSys,
        [&] {
            RequireUsersSysAccount(s, s.bbs.dropFilePath);
            FillFromUsersSys(s);
        });
    // The users file's record is the caller's only when it bears the name USERS.SYS gives.
    AtLocation(kReadUsersFile, [&] { RequireCallersRecord(s); });
}

void WriteUsersSys(Door& door) {
    const DoorSession& s = door.session;
    const i16 usersSysLocation =
        s.bbs.usersSysVersion >= kUsersSysAliasVersion ? kWriteUsersSysWithAlias : kWriteUsersSys;
    // Every record is made before any is written, so a value that does not fit leaves every
    // file as the BBS wrote it.
    UsersFileRecord user;
    PcboardSysRecord node;
    std::string account;
    AtLocation(kWriteUsersFile, [&] { user = UsersFileRecordForWriting(s); });
    AtLocation(kWritePcboardSys, [&] { node = PcboardSysForWriting(s, false); });
    AtLocation(usersSysLocation, [&] { account = UsersSysForWriting(s, door.io.clock.Now()); });

    AtLocation(kWriteUsersFile, [&] { WriteUsersFileRecord(s, user); });
    AtLocation(kWritePcboardSys,
               [&] { WriteAt(PcboardSysBeside(s.bbs.dropFilePath), 0, ImageBytes(node)); });
    AtLocation(usersSysLocation, [&] { WriteAt(s.bbs.dropFilePath, 0, account); });
    // The caller log last: a log the door cannot reach (a DOS path from PCBOARD.DAT, a folder
    // gone) must not cost the caller the account's minutes and dates.
    if (s.writeBack.logoffOnExit && !s.port.localMode) {
        AtLocation(kWritePcboardSys, [&] { AppendCallerLog(door); });
    }
}

}  // namespace zorvane
