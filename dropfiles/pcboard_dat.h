#pragma once
// PCBOARD.DAT, the BBS's main configuration: the door takes the paths of the users file and
// of the caller log from it, and whether the SysOp is marked as next on the node.
#include "session/door.h"

namespace zorvane {

/// The lines PCBOARD.DAT must hold; the door reads this many and needs no more.
inline constexpr int kPcboardDatLines = 119;

/// Where PCBOARD.DAT is: the environment variable PCBDAT (without blanks around it), or when it
/// is unset or empty, beside the drop file: for a PCBOARD.SYS session the drop-file path with
/// its last three characters replaced by "DAT", for a USERS.SYS session the drop file's
/// directory and "PCBOARD.DAT".
std::string PcboardDatPathFor(const DoorSession& session);

/// Sets `pcboardDatPath` and reads PCBOARD.DAT's first 119 lines: line 29 gives
/// `usersFilePath`, line 30 `callerLogPath` (each without blanks around it); a blank
/// `sysopNextFlag` becomes "X" when line 78's numeric value is -1. Raises 53 for a missing
/// file and 62 for a file of fewer than 119 lines, at location 0.
void ReadPcboardDat(DoorSession& session);

}  // namespace zorvane
