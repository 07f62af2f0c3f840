#include "display/screen_files.h"

#include <algorithm>
#include <string>
#include <vector>

#include "display/fatal_error.h"
#include "display/output_engine.h"
#include "display/screen_helpers.h"
#include "display/sysop_notes.h"
#include "platform/files/files.h"
#include "platform/text/text.h"
#include "session/caller_keys.h"
#include "session/events.h"

namespace zorvane {
namespace {

constexpr size_t kBlockSize = 256;
constexpr i16 kPageLines = 21;
constexpr char kEndOfFileMark = 26;  // SUB: ANSI editors put their SAUCE record after it
constexpr char kEscape = 27;

// Said to the caller instead of a screen the SysOp has not put in place; the SysOp is told
// which file is missing.
void FileNotFound(Door& door, std::string_view name) {
    const std::string note = "screen file " + std::string(name) +
                             " is missing from the current directory (or is not a file)";
    TellSysop(door, note);
    NewLines(door, 1);
    ShowText(door, "File not found!", {.fg = 12, .beep = true, .newLine = true, .centre = true});
    ShowNoteOnStatusRow(door, note);
    WaitSeconds(door, 2);
}

// The whole file; a read that fails is the framework's fatal error.
std::string ReadScreen(Door& door, std::string_view name) {
    std::string content;
    RunFrameworkStep(door, [&] { content = ReadWholeFile(name); });
    return content;
}

// True when the caller asks to break off the display with Q, X or a blank.
bool CallerBreaksOff(Door& door) {
    const int ch = TakeCallerKey(door);
    return ch == 'Q' || ch == 'q' || ch == 'X' || ch == 'x' || ch == ' ';
}

// Takes one local key (both bytes of an extended key); true when there was one.
bool TakeWholeLocalKey(Door& door) {
    const int key = TakeLocalKey(door);
    if (key == 0) TakeLocalKey(door);
    return key >= 0;
}

// One of the door's ready-made pauses (PressEnter, PressEnterOrExit), installed from above.
void Pause(Door& door, void (*pause)(Door&)) {
    if (pause != nullptr) pause(door);
}

// ESC followed by [A, [B, [C, [D or [S in either case: the text moves the cursor itself and
// only makes sense sent in one piece.
bool MovesTheCursor(std::string_view line) {
    constexpr std::string_view kMoves = "ABCDS";
    for (size_t i = 0; i + 2 < line.size(); ++i) {
        if (line[i] != kEscape || line[i + 1] != '[') continue;
        const char upper = ApplyCaseMode(line.substr(i + 2, 1), 1).front();
        if (kMoves.find(upper) != std::string_view::npos) return true;
    }
    return false;
}

// A moving picture goes out as one text, its lines joined without line ends.
void ShowMovingPicture(Door& door, const std::vector<std::string>& lines) {
    DoorSession& s = door.session;
    std::string joined;
    for (const std::string& line : lines) joined += line;
    door.io.console.Write(joined + "\r\n");
    if (s.port.localMode == 0) door.io.port.SendString(joined + '\0');
    s.screen.cursorRow = static_cast<i16>(std::min<size_t>(lines.size(), 32767));
}

// Plain text goes out line by line, with a chance to stop after every page.
void ShowPagedText(Door& door, const std::vector<std::string>& lines) {
    DoorSession& s = door.session;
    i16 onPage = 1;
    for (const std::string& line : lines) {
        ServeEvents(door);
        door.io.console.Write(line + "\r\n");
        if (s.port.localMode == 0) door.io.port.SendString(line + '\0' + s.screen.lineEndText);
        ++s.screen.cursorRow;
        s.screen.cursorColumn = 1;
        ++onPage;
        if (onPage > kPageLines) {
            Pause(door, door.handlers.pressEnterOrExit);
            if (s.input.lastKeys == "E" || s.input.lastKeys == "e") return;
            onPage = 1;
            ClearScreen(door, 0);
        }
    }
}

}  // namespace

void ShowScreenFile(Door& door, std::string_view fileName, i16 afterMode, i16 noAbort) {
    const std::string_view name = TrimBlanks(fileName);
    if (!FileCanBeOpened(name)) {
        FileNotFound(door, name);
        return;
    }
    DoorSession& s = door.session;
    // Rows 24 and 25 of the local console are the SysOp's: the console's window keeps the
    // file to rows 1-23 (a move to row 24 or 25 lands on row 23, and the bottom line scrolls
    // the window only). The caller gets the file as it is.
    door.io.console.Model().SetWindow(1, kLastDoorRow);
    std::string content = ReadScreen(door, name);
    content.resize(std::min(content.size(), content.find(kEndOfFileMark)));
    for (size_t p = 0; p < content.size(); p += kBlockSize) {
        ServeEvents(door);
        if (s.port.localMode == 0 && noAbort == 0 && CallerBreaksOff(door)) break;
        if (TakeWholeLocalKey(door) && noAbort == 0) break;
        const std::string_view block = std::string_view(content).substr(p, kBlockSize);
        door.io.console.Write(block);
        if (s.port.localMode == 0) door.io.port.SendString(block);
    }
    if (afterMode == 1) Pause(door, door.handlers.pressEnter);
}

void ShowTextFile(Door& door, std::string_view fileName, i16 afterMode, i16 clearMode) {
    const std::string_view name = TrimBlanks(fileName);
    if (!FileCanBeOpened(name)) {
        FileNotFound(door, name);
        return;
    }
    if (clearMode == 1) {
        ClearScreen(door, 0);
    } else {
        ShowText(door, "", {.fg = 15, .row = 1, .col = 1});
    }
    const std::vector<std::string> lines = SplitTextLines(ReadScreen(door, name));
    if (std::any_of(lines.begin(), lines.end(), MovesTheCursor)) {
        ShowMovingPicture(door, lines);
    } else {
        ShowPagedText(door, lines);
    }
    if (afterMode == 1) Pause(door, door.handlers.pressEnter);
}

}  // namespace zorvane
