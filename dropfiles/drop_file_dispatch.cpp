/*
 * Picks one drop-file reader from the end of the configured path and runs it. The path is first
 * turned into a kind, and the switch on that kind calls the reader. Two kinds go through a helper
 * that prepares the session: USERINFO.DAT needs DOOR.SYS read before it, and GTUSER.BBS needs port
 * and node from the configuration. Readers take their path from dropFilePath in the session, so
 * that field has to be right at the moment of each call.
 */
#include "dropfiles/drop_file_dispatch.h"

#include "display/output_engine.h"
#include "display/screen_helpers.h"
#include "display/sysop_notes.h"
#include "dropfiles/drop_file_formats.h"
#include "platform/os/exit_status.h"
#include "session/numeric_value.h"
#include "session/program_end.h"

namespace zorvane {
namespace {

constexpr std::string_view kUserInfoName = "USERINFO.DAT";

// The path keeps the case it was configured in; its name is matched without regard to case.
bool EndsWith(std::string_view upperPath, std::string_view name) {
    // The length test comes first because the subtraction would wrap on a path shorter than the
    // name, and substr would then throw.
    return upperPath.size() >= name.size() &&
           upperPath.substr(upperPath.size() - name.size()) == name;
}

// DORINFO1.DEF, DORINFO2.DEF, ... and DORINFO.DEF: "DORINFO" anywhere in the last 12.
bool NamesDorInfo(std::string_view path) {
    const std::string_view tail = path.size() > 12 ? path.substr(path.size() - 12) : path;
    return tail.find("DORINFO") != std::string_view::npos;
}

// USERINFO.DAT is laid over what DOOR.SYS gave, so DOOR.SYS is read first, with its own path
// standing in dropFilePath for that call. The path /bbs/USERINFO.DAT of 17 characters loses its
// last 12 and becomes /bbs/DOOR.SYS.
void ReadUserInfoBesideDoorSys(Door& door) {
    DoorSession& s = door.session;
    const std::string userInfoPath = s.bbs.dropFilePath;
    s.bbs.dropFilePath =
        userInfoPath.substr(0, userInfoPath.size() - kUserInfoName.size()) + "DOOR.SYS";
    ReadDoorSys(door);
    // The path goes back before the second read, so that ReadUserInfo opens USERINFO.DAT and the
    // session goes on naming that file.
    s.bbs.dropFilePath = userInfoPath;
    ReadUserInfo(door);
}

// GTUSER.BBS names neither port nor node; configuration lines 5 and 6 do.
void ReadGtUserWithConfiguredPort(Door& door) {
    DoorSession& s = door.session;
    // Taking a line moves next on by one, so the port has to be taken before the node. When a line
    // is missing its field keeps what the session held, and the floor of 1 below still applies.
    if (door.config && !door.config->AtEnd()) {
        s.port.comPortName = door.config->lines[door.config->next++];
        s.port.comPort = NumericValue(s.port.comPortName);
    }
    if (door.config && !door.config->AtEnd()) {
        s.bbs.nodeNumber = NumericValue(door.config->lines[door.config->next++]);
    }
    if (s.port.comPort < 1) s.port.comPort = 1;
    if (s.bbs.nodeNumber < 1) s.bbs.nodeNumber = 1;
    ReadGtUser(door);
}

[[noreturn]] void ConfigurationError(Door& door) {
    LocalConsole& console = door.io.console;
    console.Write("\a");
    console.Write("\r\n");
    console.Write("Configuration error!  You must specify the path to one of the following:\r\n");
    console.Write("USERS.SYS, PCBOARD.SYS, DOOR.SYS, CALLINFO.BBS, USERINFO.DAT,\r\n");
    console.Write("DORINFOx.DEF, SFDOORS.DAT, GTUSER.BBS or TRIBBS.SYS\r\n");
    TellSysop(door, "the configuration's first line names no drop file I can read: " +
                        door.session.bbs.dropFilePath);
    SetExitCode(door, exitstatus::kConfiguration);
    WaitSeconds(door, 3);
    EndProgram(door);
}

}  // namespace

i16 DropFileKindOf(std::string_view dropFilePath) {
    const std::string upper = ApplyCaseMode(dropFilePath, 1);
    // A view into upper, which therefore has to outlive every comparison below.
    const std::string_view path = upper;
    if (EndsWith(path, "PCBOARD.SYS")) return dropkind::kPcboardSys;
    if (EndsWith(path, "USERS.SYS")) return dropkind::kUsersSys;
    if (EndsWith(path, "DOOR.SYS")) return dropkind::kDoorSys;
    if (EndsWith(path, "CALLINFO.BBS")) return dropkind::kCallInfo;
    if (NamesDorInfo(path)) return dropkind::kDorInfo;
    if (EndsWith(path, "SFDOORS.DAT")) return dropkind::kSfDoors;
    if (EndsWith(path, kUserInfoName)) return dropkind::kUserInfo;
    if (EndsWith(path, "GTUSER.BBS")) return dropkind::kGtUser;
    if (EndsWith(path, "TRIBBS.SYS")) return dropkind::kTriBbs;
    if (EndsWith(path, "DOOR32.SYS")) return dropkind::kDoor32Sys;
    return dropkind::kNone;
}

void ReadDropFile(Door& door) {
    switch (DropFileKindOf(door.session.bbs.dropFilePath)) {
        case dropkind::kPcboardSys:
            ReadPcboardSys(door);
            break;
        case dropkind::kUsersSys:
            ReadUsersSys(door);
            break;
        case dropkind::kDoorSys:
            ReadDoorSys(door);
            break;
        case dropkind::kCallInfo:
            ReadCallInfo(door);
            break;
        case dropkind::kDorInfo:
            ReadDorInfo(door);
            break;
        case dropkind::kSfDoors:
            ReadSfDoors(door);
            break;
        case dropkind::kUserInfo:
            ReadUserInfoBesideDoorSys(door);
            break;
        case dropkind::kGtUser:
            ReadGtUserWithConfiguredPort(door);
            break;
        case dropkind::kTriBbs:
            ReadTriBbs(door);
            break;
        case dropkind::kDoor32Sys:
            ReadDoor32Sys(door);
            break;
        default:
            ConfigurationError(door);
    }
}

}  // namespace zorvane
