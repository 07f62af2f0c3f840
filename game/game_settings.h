#pragma once
// The game settings the configuration file carries after the door's own lines, and the
// prize-status files big-3.dat, big-4.dat and big-5.dat. Both are read item by item
// (game/setting_items.h). Failures are RuntimeFailure at location 0, for the main module's trap.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "session/door.h"

namespace zorvane {

/// The prize text of a game without a prize ("NONE" in the configuration).
inline constexpr std::string_view kNoPrize = "^No Prize^";

/// The game lines of a configuration as the door uses them, and what the SysOp should hear
/// about them.
struct GameSettings {
    i16 chargePerTry = 0;
    i16 nearMatchPrize = 0;
    std::array<std::string, 3> prizeText;
    std::string winnerLogPath;
    /// The configuration line (from 1) each of the six items starts on, in the order above.
    std::array<size_t, 6> lineOf{};
    /// A whole-number line holding no number ("two"), read as 0: one warning each, naming the
    /// line, what it sets and what it says.
    std::vector<std::string> warnings;
};

/// What the configuration's game lines mean: `lines` read item by item from line `from` (0-based)
/// as ReadGameSettings reads them. Raises what ReadGameSettings raises for the lines, the
/// detail naming `source` (the configuration's path).
GameSettings ReadGameLines(std::vector<std::string> lines, size_t from, std::string source);

/// The game settings of the configuration file at `path` (found regardless of case), past its
/// door lines (four, or six when its first line ends in GTUSER.BBS), for the SysOp's tools.
/// Raises what ReadGameSettings raises, and the file's error when it cannot be read.
GameSettings ReadGameSettingsFile(const std::string& path);

/// Reads six items from the configuration stream into the door's game settings: the charge per
/// try and the NearMatch prize as whole numbers (a negative one taken as 0), the prize texts of
/// Big-3, Big-4 and Big-5 ("NONE" in any case becomes "^No Prize^"), and the winner file path
/// as written; then closes the stream (also when the reading fails). A number line that holds
/// no number is told to the SysOp as a warning (zorvane.log). A command line that is
/// exactly LOCAL (in any case, blanks around it ignored) first closes any open stream and asks
/// on the local console, through GetInput, for the configuration file until an existing one is
/// named (a wrong name beeps and shows "File not found"); its door lines are skipped: four, or
/// six when its first line ends in GTUSER.BBS. Raises 52 when no stream is open, 62 when the
/// file ends too early, 6 for a number outside -32768..32767, a file error when the named file
/// cannot be read.
void ReadGameSettings(Door& door);

/// Lets each prize-status file in the current directory (found regardless of case) override
/// its game's prize text: the last item in the file wins; blank lines carry no item; a missing
/// file, or one that holds only blank lines (a game the SysOp reopened), keeps the text.
/// Raises 62 for an existing file without a single line (no byte before any DOS end mark), the
/// file's error (70, 75, ...) when it cannot be read.
void LoadPrizeStatus(Door& door);

}  // namespace zorvane
