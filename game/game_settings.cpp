#include "game/game_settings.h"

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "display/output_engine.h"
#include "door/command_line.h"
#include "door/input.h"
#include "game/setting_items.h"
#include "platform/files/files.h"
#include "platform/os/failure.h"
#include "platform/text/text.h"

namespace zorvane {
namespace {

constexpr i16 kBadFileName = 52;
constexpr i16 kInputPastEnd = 62;
constexpr std::string_view kNoPrize = "^No Prize^";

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

// The local call's configuration: the file the SysOp names, past the lines start-up would
// have read (the first line, then three more, or five more for a GTUSER.BBS drop file).
void OpenLocalConfiguration(Door& door) {
    door.config.reset();
    const std::string path = AskForConfigurationFile(door);
    DoorSession& s = door.session;
    s.screen.cursorRow = static_cast<i16>(door.io.console.Model().CursorRow());
    s.screen.cursorColumn = static_cast<i16>(door.io.console.Model().CursorColumn());

    ConfigStream config;
    config.lines = SplitTextLines(ReadWholeFile(path));
    if (config.lines.empty()) RaiseFailure(kInputPastEnd, 0, path + ": the file is empty");
    const std::string first(TrimBlanks(ApplyCaseMode(config.lines[0], 1)));
    const size_t doorLines = first.ends_with("GTUSER.BBS") ? 6 : 4;
    if (config.lines.size() < doorLines) {
        RaiseFailure(kInputPastEnd, 0,
                     path + ": fewer than " + std::to_string(doorLines) + " door lines");
    }
    config.next = doorLines;
    door.config = std::move(config);
}

}  // namespace

void ReadGameSettings(Door& door) {
    if (CommandLineIsLocal(door)) OpenLocalConfiguration(door);
    if (!door.config) RaiseFailure(kBadFileName, 0, "no configuration file is open");

    // The stream is closed from here on, whether the reading ends well or not.
    ItemReader reader;
    reader.lines = std::move(door.config->lines);
    reader.line = door.config->next;
    reader.source = "the configuration file";
    door.config.reset();

    door.ChargePerTry = std::max<i16>(ReadWholeNumber(reader), 0);
    door.NearMatchPrize = std::max<i16>(ReadWholeNumber(reader), 0);
    for (std::string& text : door.PrizeText) text = ReadItem(reader);
    for (std::string& text : door.PrizeText) {
        if (ApplyCaseMode(text, 1) == "NONE") text = kNoPrize;
    }
    door.WinnerLogPath = ReadItem(reader);
}

void LoadPrizeStatus(Door& door) {
    for (int game = 3; game <= 5; ++game) {
        const std::optional<std::string> found = FindPath("big-" + std::to_string(game) + ".dat");
        if (!found) continue;
        const std::vector<std::string> lines = SplitTextLines(ReadWholeFile(*found));
        ItemReader reader;
        // A blank line holds no prize: an editor's trailing empty line must not reopen a game
        // that was won.
        for (const std::string& line : lines) {
            if (!TrimBlanks(line).empty()) reader.lines.push_back(line);
        }
        // Nothing but blank lines is what emptying the file by hand leaves ("echo > big-3.dat"):
        // the SysOp has reopened the game, and the configured prize holds. A file with no line
        // at all still fails on its read.
        if (reader.lines.empty() && !lines.empty()) continue;
        reader.source = *found;
        std::string& text = door.PrizeText[static_cast<size_t>(game - 3)];
        do {
            text = ReadItem(reader);
        } while (!AtEndOfItems(reader));
    }
}

}  // namespace zorvane
