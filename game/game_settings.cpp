#include "game/game_settings.h"

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "display/output_engine.h"
#include "display/sysop_notes.h"
#include "door/command_line.h"
#include "door/input.h"
#include "game/prize_status.h"
#include "game/setting_items.h"
#include "platform/files/files.h"
#include "platform/os/failure.h"
#include "platform/text/text.h"

namespace zorvane {
namespace {

constexpr i16 kBadFileName = 52;
constexpr i16 kInputPastEnd = 62;

bool CommandLineIsLocal(const Door& door) {
    return TrimBlanks(UpperCommandLine(door.commandLine)) == "LOCAL";
}

// A file the SysOp can mean: something found under the name that is not a directory.
std::optional<std::string> FindConfigurationFile(const std::string& name) {
    std::optional<std::string> found = FindPath(name);
    struct stat info {};
    if (!found || stat(found->c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return std::nullopt;
    return found;
}

// Asks on the local console until the SysOp names an existing file; gives its path.
std::string AskForConfigurationFile(Door& door) {
    LocalConsole& console = door.io.console;
    for (;;) {
        console.Model().SetCursor(1, 1);
        console.Write("Configuration to use:" + std::string(59, ' ') + "\r\n");
        GetInput(
            door,
            {.maxLength = 79, .echoFg = 15, .promptFg = 15, .row = 1, .col = 22, .echo = true});
        if (std::optional<std::string> found =
                FindConfigurationFile(std::string(TrimBlanks(door.session.input.lastKeys))))
            return *found;
        console.Model().SetCursor(2, 1);
        console.Write("\aFile not found");
    }
}

// The lines of the configuration file at `path` with the place of its game lines: after the
// first line, then three more, or five more for a GTUSER.BBS drop file.
ConfigStream ConfigurationPastDoorLines(const std::string& path) {
    ConfigStream config;
    config.path = path;
    config.lines = SplitTextLines(ReadWholeFile(path));
    if (config.lines.empty()) RaiseFailure(kInputPastEnd, 0, path + ": the file is empty");
    const std::string first(TrimBlanks(ApplyCaseMode(config.lines[0], 1)));
    const size_t doorLines = first.ends_with("GTUSER.BBS") ? 6 : 4;
    if (config.lines.size() < doorLines) {
        RaiseFailure(kInputPastEnd, 0,
                     path + ": fewer than " + std::to_string(doorLines) + " door lines");
    }
    config.next = doorLines;
    return config;
}

// The local call's configuration: the file the SysOp names, past the lines start-up would
// have read (the first line, then three more, or five more for a GTUSER.BBS drop file).
void OpenLocalConfiguration(Door& door) {
    door.config.reset();
    const std::string path = AskForConfigurationFile(door);
    DoorSession& s = door.session;
    s.screen.cursorRow = static_cast<i16>(door.io.console.Model().CursorRow());
    s.screen.cursorColumn = static_cast<i16>(door.io.console.Model().CursorColumn());

    door.config = ConfigurationPastDoorLines(path);
}

}  // namespace

namespace {

// The next item as a whole number; an item that holds none reads as 0, and the SysOp is told.
i16 ReadSettingNumber(ItemReader& reader, std::string_view meaning,
                      std::vector<std::string>& warnings) {
    const size_t line = reader.line + 1;
    const std::string item = ReadItem(reader);
    if (!StartsWithNumber(item)) {
        warnings.push_back("warning: configuration line " + std::to_string(line) + " (" +
                           std::string(meaning) + ") holds no number: \"" + item +
                           "\" is read as 0");
    }
    return WholeNumberOf(item);
}

}  // namespace

GameSettings ReadGameLines(std::vector<std::string> lines, size_t from, std::string source) {
    ItemReader reader;
    reader.lines = std::move(lines);
    reader.line = from;
    reader.source = std::move(source);
    GameSettings settings;
    size_t item = 0;
    const auto next = [&] { settings.lineOf.at(item++) = reader.line + 1; };
    next();
    settings.chargePerTry =
        std::max<i16>(ReadSettingNumber(reader, "the minutes a try costs", settings.warnings), 0);
    next();
    settings.nearMatchPrize = std::max<i16>(
        ReadSettingNumber(reader, "the minutes a NearMatch wins", settings.warnings), 0);
    for (std::string& text : settings.prizeText) {
        next();
        text = ReadItem(reader);
    }
    for (std::string& text : settings.prizeText) {
        if (ApplyCaseMode(text, 1) == "NONE") text = kNoPrize;
    }
    next();
    settings.winnerLogPath = ReadItem(reader);
    return settings;
}

GameSettings ReadGameSettingsFile(const std::string& path) {
    ConfigStream config = ConfigurationPastDoorLines(path);
    return ReadGameLines(std::move(config.lines), config.next, path);
}

void ReadGameSettings(Door& door) {
    if (CommandLineIsLocal(door)) OpenLocalConfiguration(door);
    if (!door.config) RaiseFailure(kBadFileName, 0, "no configuration file is open");

    // The stream is closed from here on, whether the reading ends well or not.
    ConfigStream config = std::move(*door.config);
    door.config.reset();
    GameSettings settings = ReadGameLines(std::move(config.lines), config.next, config.path);
    door.ChargePerTry = settings.chargePerTry;
    door.NearMatchPrize = settings.nearMatchPrize;
    door.PrizeText = std::move(settings.prizeText);
    door.WinnerLogPath = std::move(settings.winnerLogPath);
    for (const std::string& warning : settings.warnings) TellSysop(door, warning);
}

void LoadPrizeStatus(Door& door) {
    for (int game = 3; game <= 5; ++game) {
        if (std::optional<std::string> status = ReadPrizeStatus(game)) {
            door.PrizeText[static_cast<size_t>(game - 3)] = std::move(*status);
        }
    }
}

}  // namespace zorvane
