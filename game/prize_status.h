#pragma once
// The prize-status files big-3.dat, big-4.dat and big-5.dat in the current directory: what each
// says of its game, and the SysOp's reopening of a won game. The door reads them at every
// drawing of the selection screen (LoadPrizeStatus); a jackpot claim rewrites one under a lock
// (RecordJackpot); `zorvane prizes --reopen` removes one under the same lock.
#include <optional>
#include <string>
#include <string_view>

namespace zorvane {

/// "big-<game>.dat" for game 3, 4 or 5.
std::string PrizeStatusFileName(int game);

/// True for a prize text that says the jackpot has been won ("Won by" at its start, case
/// counting): the game cannot be played until the SysOp reopens it.
bool SaysWon(std::string_view prizeText);

/// The winner a "Won by" prize text names, without the colour bars the claim writes around it
/// ("Won by |Ann Lindqvist|" names "Ann Lindqvist").
std::string WinnerNamed(std::string_view wonText);

/// The prize text game `game`'s prize-status file sets (its last item), or nothing when the file
/// is missing or holds only blank lines (a game the SysOp reopened by emptying it), so the
/// configured prize holds. Raises 62 for a file without a single line, the file's error (70,
/// 75, ...) when it cannot be read.
std::optional<std::string> ReadPrizeStatus(int game);

/// What reopening a game found.
struct ReopenOutcome {
    bool reopened = false;   ///< the file said "Won by" and is gone
    std::string statusText;  ///< what the file said under the lock (empty when missing)
    std::string path;        ///< the file as found on disk (empty when missing)
};

/// Reopens game `game` when its prize-status file says it was won: under the exclusive lock a
/// jackpot claim takes, the file is read and, if its status says "Won by", removed, so the
/// configured prize is back. A node claiming at the same moment sees either the won game or
/// the reopened one, never part of either. A game that is open (no file, or another prize)
/// is left as it is. Raises the file's run-time failure when it cannot be read or removed.
ReopenOutcome ReopenWonGame(int game);

}  // namespace zorvane
