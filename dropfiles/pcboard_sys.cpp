// A PCBoard session whose drop file is PCBOARD.SYS: the node record, PCBOARD.DAT for the
// paths, and the caller's record in the users file; written back in the same three places,
// with the caller log told of a log-off.

#include "display/sysop_notes.h"
#include "dropfiles/binary_fields.h"
#include "dropfiles/caller_log.h"
#include "dropfiles/drop_file_formats.h"
#include "dropfiles/drop_file_reading.h"
#include "dropfiles/pcboard_dat.h"
#include "dropfiles/pcboard_sys_record.h"
#include "dropfiles/pcboard_users_file.h"
#include "platform/files/files.h"
#include "session/program_end.h"

namespace zorvane {

void ReadPcboardSys(Door& door) {
    DoorSession& s = door.session;
    s.bbs.dropFileKind = dropkind::kPcboardSys;
    CheckDropFileExists(door, s.bbs.dropFilePath, droploc::kPcboardSys);
    AtLocation(droploc::kPcboardSys, [&] {
        LoadPcboardSys(s, s.bbs.dropFilePath);
        FillFromPcboardSys(s, true);
    });
    if (s.port.connectSpeed.empty()) {
        // The BBS leaves the rate blank when there is no caller to serve.
        TellSysop(door, ShownPath(s.bbs.dropFilePath) + " names no connect rate; nothing to do");
        EndProgram(door);
    }
    AtLocation(droploc::kPcboardSys,
               [&] { RequirePcboardSysAccount(s, s.bbs.dropFilePath, true); });
    AtLocation(droploc::kPcboardDat, [&] { ReadPcboardDat(s); });
    AtLocation(droploc::kUsersFile, [&] {
        ReadUsersFileRecord(s, true);
        RequireCallersRecord(s);
    });
}

void WritePcboardSys(Door& door) {
    const DoorSession& s = door.session;
    AtLocation(droploc::kWritePcboardSys, [&] {
        // Both records are made before either is written, so a value that does not fit leaves
        // every file as the BBS wrote it.
        const UsersFileRecord user = UsersFileRecordForWriting(s);
        const PcboardSysRecord node = PcboardSysForWriting(s, true);
        WriteUsersFileRecord(s, user);
        WriteAt(s.bbs.dropFilePath, 0, ImageBytes(node));
        if (s.writeBack.logoffOnExit == 1) AppendCallerLog(door);
    });
}

}  // namespace zorvane
