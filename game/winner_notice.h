#pragma once
// The SysOp's record of a won jackpot: a block in the winner notification file and the game's
// prize-status file that closes the game.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/os/clock.h"
#include "session/door.h"

namespace zorvane {

/// The seven-line WINNER NOTIFICATION block (CP437 text, every line ended by CR LF) for the
/// caller `userName` (written in capitals) winning `prize` in Big-`game`, at `when`, with
/// claim code `claimCode`.
std::string WinnerNoticeBlock(std::string_view userName, std::string_view prize, i16 game,
                              const WallTime& when, uint32_t claimCode);

/// Records the jackpot of Big-`game` with `claimCode`, unless another caller's claim came
/// first. Under an exclusive lock on the game's prize-status file ("big-<game>.dat" in the
/// current directory), so that nodes claiming at once take turns, it reads the prize status as
/// the selection screen does (the door's prize texts are refreshed); when it already says "Won
/// by" nothing is written and false is returned. Otherwise it appends the notification block
/// to WinnerLogPath, dated by the clock at the moment of writing, replaces the prize-status
/// file with "Won by |<userName>|" and returns true. Raises RuntimeFailure (location 0) when a
/// file cannot be read or written; after a failed notification the prize-status file is left
/// as it was.
bool RecordJackpot(Door& door, i16 game, uint32_t claimCode);

}  // namespace zorvane
