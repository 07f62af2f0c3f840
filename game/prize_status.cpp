#include "game/prize_status.h"

#include <vector>

#include "game/setting_items.h"
#include "platform/files/files.h"
#include "platform/text/text.h"

namespace zorvane {
namespace {

// The items of a prize-status file's text, its blank lines left out: an editor's trailing
// empty line must not reopen a game that was won.
ItemReader StatusItems(std::string_view text, const std::string& source) {
    ItemReader reader;
    for (const std::string& line : SplitTextLines(text)) {
        if (!TrimBlanks(line).empty()) reader.lines.push_back(line);
    }
    reader.source = source;
    return reader;
}

// The last item of a prize-status file's text; nothing for text of blank lines only.
std::optional<std::string> LastItem(std::string_view text, const std::string& source) {
    ItemReader reader = StatusItems(text, source);
    // Nothing but blank lines is what emptying the file by hand leaves ("echo > big-3.dat"):
    // the SysOp has reopened the game. A file with no line at all still fails on its read.
    if (reader.lines.empty() && !SplitTextLines(text).empty()) return std::nullopt;
    std::string item;
    do {
        item = ReadItem(reader);
    } while (!AtEndOfItems(reader));
    return item;
}

}  // namespace

std::string PrizeStatusFileName(int game) {
    return "big-" + std::to_string(game) + ".dat";
}

bool SaysWon(std::string_view prizeText) {
    return prizeText.starts_with("Won by");
}

std::string WinnerNamed(std::string_view wonText) {
    std::string_view name = TrimBlanks(wonText.substr(std::string_view("Won by").size()));
    if (name.starts_with('|')) name.remove_prefix(1);
    if (name.ends_with('|')) name.remove_suffix(1);
    return std::string(name);
}

std::optional<std::string> ReadPrizeStatus(int game) {
    const std::optional<std::string> found = FindPath(PrizeStatusFileName(game));
    if (!found) return std::nullopt;
    return LastItem(ReadWholeFile(*found), *found);
}

ReopenOutcome ReopenWonGame(int game) {
    ReopenOutcome outcome;
    const std::optional<std::string> found = FindPath(PrizeStatusFileName(game));
    if (!found) return outcome;
    outcome.path = *found;
    RemoveFileLocked(*found, [&](const std::string& content) {
        // A file the lock created, or one emptied meanwhile, says nothing: the game is open.
        if (SplitTextLines(content).empty()) return false;
        const std::optional<std::string> status = LastItem(content, *found);
        outcome.statusText = status.value_or("");
        outcome.reopened = status && SaysWon(*status);
        return outcome.reopened;
    });
    return outcome;
}

}  // namespace zorvane
