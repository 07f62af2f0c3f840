/*
 * Answers the SysOp's questions about the three games and reopens a won one, without starting a
 * door session. The arguments are first turned into a request; a reopening is then carried out at
 * once, while the listing and the winners file first go through the configuration. Prize-status
 * files are looked up in the current directory, wherever the named configuration lies. Results go
 * to standard output; refusals go to standard error, and their status becomes the exit status.
 */
#include "main/prizes_command.h"

#include <unistd.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/game_settings.h"
#include "game/prize_status.h"
#include "main/error_trap.h"
#include "platform/files/files.h"
#include "platform/os/exit_status.h"
#include "platform/os/failure.h"
#include "platform/os/text_out.h"
#include "platform/text/cp437.h"
#include "platform/text/text.h"

namespace zorvane {
namespace {

constexpr std::string_view kDefaultConfiguration = "zorvane.cfg";

struct PrizesRequest {
    std::optional<std::string> configPath;  ///< as given, or the folder's zorvane.cfg
    bool winners = false;                   ///< --winners: print the winners file
    int reopen = 0;                         ///< --reopen N: the game to reopen, 0 for none
};

void Say(std::string_view line) {
    WriteText(STDOUT_FILENO, std::string(line) + '\n');
}

int Refuse(uint8_t status, std::string_view why) {
    WriteText(STDERR_FILENO, "zorvane prizes: " + std::string(why) + '\n');
    return status;
}

// Prefers the failure's own detail, which can name the file or item concerned, and falls back to
// the general message for the number. The number is given either way, as in "(error 62)".
std::string FailureText(const RuntimeFailure& failure) {
    const std::string number = "error " + std::to_string(failure.number);
    if (!failure.detail.empty()) return failure.detail + " (" + number + ")";
    return std::string(ErrorText(failure.number)) + " (" + number + ")";
}

// Starts at 2 because argv[1] is the command word itself. An empty result means the usage text is
// due: for an unknown option, a second path, a bad game number, or --reopen as the last word,
// which fails the length test and then falls through to the refusal.
std::optional<PrizesRequest> ReadRequest(int argc, char** argv) {
    PrizesRequest request;
    for (int i = 2; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--winners") {
            request.winners = true;
        } else if (word == "--reopen" && i + 1 < argc) {
            const std::string game = argv[++i];
            if (game != "3" && game != "4" && game != "5") return std::nullopt;
            // The test above leaves a single digit, so '4' - '0' gives 4.
            request.reopen = game[0] - '0';
        } else if (!word.starts_with("-") && !request.configPath) {
            request.configPath = word;
        } else {
            return std::nullopt;
        }
    }
    if (request.winners && request.reopen != 0) return std::nullopt;
    return request;
}

// One line for game `game`: whether it can be played, and its prize as a call would see it.
std::string GameLine(int game, const std::optional<GameSettings>& settings,
                     const std::string& configName) {
    const std::optional<std::string> status = ReadPrizeStatus(game);
    const std::string label = "Big-" + std::to_string(game) + "  ";
    std::string configured = "(no configuration read)";
    // Kept apart from the display text so that the NONE test at the end can tell a configured "no
    // prize" from no configuration at all.
    std::optional<std::string> configuredText;
    if (settings) {
        configuredText = settings->prizeText[static_cast<size_t>(game - 3)];
        configured = *configuredText == kNoPrize ? "no prize (NONE in " + configName + ")"
                                                 : "\"" + Cp437GlyphsAsUtf8(*configuredText) +
                                                       "\" (from " + configName + ")";
    }
    // Tested before the other status texts: a "Won by" text would otherwise be listed as the prize
    // of an open game.
    if (status && SaysWon(*status)) {
        return label + "won by " + Cp437GlyphsAsUtf8(WinnerNamed(*status)) + "; prize " +
               configured + "; zorvane prizes --reopen " + std::to_string(game) + " opens it again";
    }
    if (status) {
        if (*status == kNoPrize)
            return label + "closed: no prize (set in " + PrizeStatusFileName(game) + ")";
        return label + "open: prize \"" + Cp437GlyphsAsUtf8(*status) + "\" (from " +
               PrizeStatusFileName(game) + ")";
    }
    // Reached only when no prize-status file overrides the configuration. With no configuration
    // either, game 3 reads "Big-3  open: prize (no configuration read)".
    if (configuredText && *configuredText == kNoPrize) return label + "closed: " + configured;
    return label + "open: prize " + configured;
}

int ShowGames(const std::optional<GameSettings>& settings, const std::string& configName) {
    for (int game = 3; game <= 5; ++game) Say(GameLine(game, settings, configName));
    return exitstatus::kCallEnded;
}

int ShowWinners(const GameSettings& settings) {
    const std::string& path = settings.winnerLogPath;
    if (TrimBlanks(path).empty())
        return Refuse(exitstatus::kConfiguration, "no winners file is configured");
    // A missing winners file is a normal answer, not a failure, so it ends with the same status as
    // a printed one.
    if (!FindPath(path)) {
        Say("No jackpot has been won yet: " + Cp437GlyphsAsUtf8(path) + " does not exist.");
        return exitstatus::kCallEnded;
    }
    for (const std::string& line : SplitTextLines(ReadWholeFile(path)))
        Say(Cp437GlyphsAsUtf8(line));
    return exitstatus::kCallEnded;
}

int Reopen(int game) {
    const ReopenOutcome outcome = ReopenWonGame(game);
    const std::string name = "Big-" + std::to_string(game);
    if (outcome.reopened) {
        Say(name + " is open again (it was won by " +
            Cp437GlyphsAsUtf8(WinnerNamed(outcome.statusText)) + "; " +
            Cp437GlyphsAsUtf8(outcome.path) + " removed, the configured prize holds).");
        return exitstatus::kCallEnded;
    }
    // Covers a missing file as well as one holding another prize; nothing was removed, and this
    // still counts as success.
    Say(name + " is not won: nothing to reopen.");
    return exitstatus::kCallEnded;
}

}  // namespace

int RunPrizesCommand(int argc, char** argv) {
    const std::optional<PrizesRequest> request = ReadRequest(argc, argv);
    if (!request) {
        return Refuse(exitstatus::kUsage,
                      "usage: zorvane prizes [CONFIG] [--winners | --reopen 3|4|5]");
    }
    // Handled before the configuration is looked at, so a missing or damaged one cannot stop a
    // reopening.
    if (request->reopen != 0) {
        try {
            return Reopen(request->reopen);
        } catch (const RuntimeFailure& failure) {
            return Refuse(exitstatus::kRunTimeFailure, FailureText(failure));
        }
    }

    // The configuration gives the prizes a prize-status file does not override, and the
    // winners file; without one named, the folder's own.
    std::optional<GameSettings> settings;
    std::string configName = request->configPath.value_or(std::string(kDefaultConfiguration));
    // A configuration named on the command line is read even if it cannot be found, so that the
    // failure is reported. The default is read only when present; without it the listing still
    // works from the prize-status files.
    if (request->configPath || FindPath(configName)) {
        try {
            settings = ReadGameSettingsFile(configName);
        } catch (const RuntimeFailure& failure) {
            return Refuse(exitstatus::kConfiguration, FailureText(failure));
        }
    }
    // Failures from here on concern the prize-status or winners files, hence a different status
    // from the configuration's above.
    try {
        if (request->winners) {
            if (!settings) {
                return Refuse(exitstatus::kConfiguration,
                              "no configuration: name the one that gives the winners file");
            }
            return ShowWinners(*settings);
        }
        return ShowGames(settings, Cp437GlyphsAsUtf8(configName));
    } catch (const RuntimeFailure& failure) {
        return Refuse(exitstatus::kRunTimeFailure, FailureText(failure));
    }
}

}  // namespace zorvane
