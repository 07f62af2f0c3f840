/*
 * Puts a jackpot win on record: one function formats the notification text, the other claims the
 * win under the lock on the game's prize-status file. The claim callback gets that file's text,
 * decides whether the win still stands, and hands back either the new contents or nothing. The
 * door's prize text is shared with the selection screen, so a refresh inside the callback changes
 * what the claim then tests.
 */
#include "game/winner_notice.h"

#include <optional>
#include <vector>

#include "display/output_engine.h"
#include "game/game_settings.h"
#include "platform/files/files.h"
#include "platform/text/text.h"

namespace zorvane {
namespace {

constexpr size_t kRuleWidth = 79;

std::string PrizeStatusName(i16 game) {
    return "big-" + std::to_string(game) + ".dat";
}

// A prize-status file of blank lines only (or the empty one just created to hold the lock)
// holds no prize status.
bool HoldsNoStatus(std::string_view status) {
    for (const std::string& line : SplitTextLines(status)) {
        if (!TrimBlanks(line).empty()) return false;
    }
    return true;
}

}  // namespace

std::string WinnerNoticeBlock(std::string_view userName, std::string_view prize, i16 game,
                              const WallTime& when, uint32_t claimCode) {
    const std::string rule(kRuleWidth, '\xC4');
    return JoinTextLines({
        rule,
        "WINNER NOTIFICATION",
        rule,
        "User " + ApplyCaseMode(userName, 1) + " has won prize:" + std::string(prize),
        "Playing Big-" + std::to_string(game),
        "Date:" + DateMmDdYyyy(when) + "    Time:" + TimeHhMmSs(when),
        "Prize Claim Code:" + std::to_string(claimCode),
    });
}

bool RecordJackpot(Door& door, i16 game, uint32_t claimCode) {
    // Games 3 to 5 map to entries 0 to 2. This is a reference, so the reload inside the callback
    // shows through it.
    std::string& prize = door.PrizeText.at(static_cast<size_t>(game - 3));
    bool recorded = false;
    const auto claim = [&](const std::string& status) -> std::optional<std::string> {
        // Another node may have closed the game since this caller chose it.
        if (!HoldsNoStatus(status)) LoadPrizeStatus(door);
        if (prize.starts_with("Won by")) return std::nullopt;
        const WallTime now = door.io.clock.Now();
        // Logged before the replacement text is returned: if this append fails, the game stays
        // open rather than closed without a notice.
        AppendBlock(door.WinnerLogPath,
                    WinnerNoticeBlock(door.session.account.userName, prize, game, now, claimCode));
        recorded = true;
        return JoinTextLines({"Won by |" + door.session.account.userName + "|"});
    };
    UpdateFileLocked(PrizeStatusName(game), claim);
    return recorded;
}

}  // namespace zorvane
