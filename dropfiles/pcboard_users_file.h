#pragma once
// The caller's record in the PCBoard users file: fixed records of 400 bytes, record n (from 1)
// at (n - 1) x 400. The record is kept whole in UsersFileKept; the writers put the caller's
// current values into it and write it back in place, every other byte as read.
#include <array>
#include <cstdint>

#include "session/door.h"

namespace zorvane {

using UsersFileRecord = std::array<uint8_t, 400>;

/// What the users file holds that only its writers give back: the caller's record as read.
struct UsersFileKept {
    UsersFileRecord image{};
};

/// Reads record `userRecord` of `usersFilePath` into UsersFileKept and fills the session
/// from it: for a PCBOARD.SYS session (`wholeRecord`) city, phones, last date on, expert mode,
/// protocol, last file scan, level, calls, page length, uploads, downloads, comment, minutes
/// on today and expiry; for a USERS.SYS session only the three dates. Raises 63 (bad record
/// number) for a record number below 1 or when the file ends before the record does, or the
/// file's own failure (53 missing, ...), at location 0.
void ReadUsersFileRecord(DoorSession& session, bool wholeRecord);

/// Whether the kept record is the caller's: its name field holds text and, trimmed and
/// regardless of case, is the session's `userName` (cut to the field's width).
bool IsCallersRecord(const DoorSession& session);

/// Raises 63 (bad record number) at location 0 when the record read is not the caller's, so
/// another caller's account is never written over.
void RequireCallersRecord(const DoorSession& session);

/// The last-date-on field (YYMMDD) as the session shows it: MM-DD-YY.
std::string LastCallDateOfYymmdd(std::string_view yymmdd);
/// A session's MM-DD-YY date back in the users file's YYMMDD form.
std::string YymmddOfLastCallDate(std::string_view mmddyy);

/// The kept record with the caller's current values put in (texts cut to their field or
/// padded with blanks, counts to their low 16 bits). Raises 5 when the security level or the
/// page length does not fit its one-byte field.
UsersFileRecord UsersFileRecordForWriting(const DoorSession& session);

/// Writes `record` back as record `userRecord` of `usersFilePath`. Raises 63 for a record
/// number below 1 or a record read that is not the caller's, or the file's failure (53 missing, 76,
/// 61 disk full, ...), at location 0.
void WriteUsersFileRecord(const DoorSession& session, const UsersFileRecord& record);

}  // namespace zorvane
