#pragma once
// USERS.SYS, the caller's whole account as PCBoard hands it to a door: a 40-byte header and
// the caller's record, 258 bytes in all before version 1500 and 285 bytes (with the alias)
// from version 1500 on. The door reads and rewrites only those bytes; the image of the version
// read is kept whole in UsersSysKept.
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "session/door.h"

namespace zorvane {

/// The first version with the 285-byte layout and the alias.
inline constexpr i16 kUsersSysAliasVersion = 1500;
inline constexpr size_t kUsersSysShortLength = 258;
inline constexpr size_t kUsersSysAliasLength = 285;

/// What USERS.SYS holds that only its writer gives back, kept as read.
struct UsersSysKept {
    std::array<uint8_t, kUsersSysShortLength> image{};
    std::array<uint8_t, kUsersSysAliasLength> image15{};
    std::array<uint8_t, 4> dailyDownloadBytes{};  ///< USERS.SYS field, four raw bytes
};

/// The image of the version read: image15 from version 1500 on, else image.
std::span<const uint8_t> UsersSysImageOf(const DoorSession& session);

/// Fills the session from the image of `usersSysVersion`: name, city and password (zero bytes
/// as blanks, trimmed), phones, expert mode ("Y" for the byte 1, else "N"), protocol, level,
/// calls, page length, uploads, downloads, the daily download bytes as they are, comment,
/// minutes on today, last conference, byte totals, delete flag, messages read and left; from
/// version 1500 on the alias, empty when its mark is "0".
void FillFromUsersSys(DoorSession& session);

/// Raises 62 (through RaiseNoAccount) when the image of `usersSysVersion`, read from `path`,
/// leaves the caller's name without text (a record of zero bytes among them).
void RequireUsersSysAccount(const DoorSession& session, const std::string& path);

/// The caller's minutes on today as the BBS is to count them: the minutes before this call, the
/// SysOp's adjustment and the games' net minutes, and when the caller logs off the minutes of
/// this call too; kept to 16 bits.
i16 MinutesOnTodayForWriting(const DoorSession& session);

/// The image of the version read with the door's values put in: the updated mark 1, on a
/// log-off the last date on (today's day number), the current time, protocol, level, page
/// length, uploads, downloads, daily download bytes, minutes on today, the expiry's day
/// number, last conference, byte totals, delete flag, messages, and from version 1500 on the
/// alias padded with blanks (empty when the mark says there is none; the mark stays as read).
/// Every other byte as read. Raises 5 when the page length or the delete flag does not fit its
/// byte.
std::string UsersSysForWriting(const DoorSession& session, const WallTime& now);

}  // namespace zorvane
