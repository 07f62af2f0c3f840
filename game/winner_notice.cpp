#include "game/winner_notice.h"

#include <vector>

#include "display/output_engine.h"
#include "platform/files.h"

namespace zorvane {
namespace {

constexpr size_t kRuleWidth = 79;

std::string PrizeStatusName(i16 game) {
    return "big-" + std::to_string(game) + ".dat";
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

void RecordJackpot(Door& door, i16 game, uint32_t claimCode) {
    const std::string& prize = door.PrizeText.at(static_cast<size_t>(game - 3));
    const WallTime now = door.io.clock.Now();
    AppendBlock(door.WinnerLogPath,
                WinnerNoticeBlock(door.session.userName, prize, game, now, claimCode));
    ReplaceFile(PrizeStatusName(game), JoinTextLines({"Won by |" + door.session.userName + "|"}));
}

}  // namespace zorvane
