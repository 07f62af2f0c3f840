#pragma once
// The reader and writer of every drop-file format. A reader sets dropFileKind first, takes its
// path from dropFilePath and fills the session; a failure ends the program through the fatal
// error report with the reader's location. A writer rebuilds the file from the session and
// ends the program the same way, with its own location, when the write fails.
#include "session/door.h"

namespace zorvane {

void ReadDoorSys(Door& door);    ///< DOOR.SYS, 32 to 52 lines
void WriteDoorSys(Door& door);   ///< replaces DOOR.SYS
void ReadUserInfo(Door& door);   ///< USERINFO.DAT, over the DOOR.SYS beside it
void WriteUserInfo(Door& door);  ///< replaces USERINFO.DAT only
void ReadCallInfo(Door& door);   ///< CALLINFO.BBS
void WriteCallInfo(Door& door);
void ReadDorInfo(Door& door);  ///< DORINFOx.DEF
void WriteDorInfo(Door& door);
void ReadGtUser(Door& door);   ///< GTUSER.BBS; read only
void ReadSfDoors(Door& door);  ///< SFDOORS.DAT
void WriteSfDoors(Door& door);
void ReadTriBbs(Door& door);  ///< TRIBBS.SYS, lines kept untrimmed
void WriteTriBbs(Door& door);
void ReadPcboardSys(Door& door);  ///< PCBOARD.SYS with PCBOARD.DAT and the users file
void WritePcboardSys(Door& door);
void ReadUsersSys(Door& door);  ///< USERS.SYS with PCBOARD.SYS, PCBOARD.DAT and the users file
void WriteUsersSys(Door& door);
void ReadDoor32Sys(Door& door);  ///< DOOR32.SYS, 11 lines; read only

}  // namespace zorvane
