#pragma once
// The 128-byte PCBOARD.SYS record that both PCBoard sessions read and write back: the node's
// flags, the caller's connection, logon time and minutes. The record is kept whole in
// PcboardSysKept, so the BBS gets back every byte the door does not change.
#include <array>
#include <cstdint>
#include <string>

#include "session/door.h"

namespace zorvane {

using PcboardSysRecord = std::array<uint8_t, 128>;

/// What PCBOARD.SYS holds that only its writer gives back: the record as read.
struct PcboardSysKept {
    PcboardSysRecord image{};
};

/// Reads record 1 of the PCBOARD.SYS at `path` into PcboardSysKept. Raises 62 when the file
/// holds fewer than 128 bytes, or the file's own failure, at location 0.
void LoadPcboardSys(DoorSession& session, const std::string& path);

/// Fills the session from PcboardSysKept: flags, SysOp-next and node-chat characters,
/// error correction, graphics, rates, user record, first name, logon minute and time, time
/// allowed, conference, minutes left, node and port. With `wholeRecord` (a PCBOARD.SYS
/// session) also the password, minutes used, language extension and full name, which a
/// USERS.SYS session takes from USERS.SYS or leaves alone.
void FillFromPcboardSys(DoorSession& session, bool wholeRecord);

/// Raises 62 (through RaiseNoAccount) when the kept record, read from `path`, leaves without
/// text a field the session cannot do without: the port digit, and with `wholeRecord` the
/// caller's full name. The minutes left are a binary number, present in any whole record.
void RequirePcboardSysAccount(const DoorSession& session, const std::string& path,
                              bool wholeRecord);

/// The record to write back on exit. When the caller logs off (`logoffOnExit` set): a new
/// record of the four flags ("-1" or " 0"), the SysOp-next character and blanks from offset 9
/// on. Otherwise the kept record with the flags, SysOp-next, graphics and node-chat
/// characters, minutes used and minutes left updated, and with `wholeRecord` the language
/// extension; every other byte as read.
PcboardSysRecord PcboardSysForWriting(const DoorSession& session, bool wholeRecord);

}  // namespace zorvane
