#include "display/sysop_notes.h"

#include <unistd.h>

#include <algorithm>

#include "display/output_engine.h"
#include "display/screen_helpers.h"
#include "platform/files/files.h"
#include "platform/line/caller_descriptors.h"
#include "platform/os/failure.h"
#include "platform/os/system_log.h"
#include "platform/os/text_out.h"

namespace zorvane {

std::string DoorLogLine(const WallTime& when, int node, std::string_view message) {
    return DateMmDdYyyy(when) + " " + TimeHhMmSs(when) + " node " + std::to_string(node) + ": " +
           std::string(message);
}

namespace {

// A note the door's log cannot take: kept for standard error, or sent to the system log when
// standard error leads to no SysOp.
void KeepNote(Door& door, std::string note) {
    if (!StandardErrorReachesSysop()) SendToSystemLog(note);
    door.sysopNotes.push_back(std::move(note));
}

}  // namespace

void TellSysop(Door& door, std::string_view message) {
    door.sysopNotes.emplace_back(message);
    const std::string line =
        DoorLogLine(door.io.clock.Now(), door.session.bbs.nodeNumber, message) + "\n";
    try {
        AppendBlock(kDoorLogName, line);
    } catch (const RuntimeFailure& failure) {
        // The log is only a copy: the note still reaches the console and standard error, or
        // the system log when standard error leads to no SysOp.
        if (!StandardErrorReachesSysop()) {
            SendToSystemLog("node " + std::to_string(door.session.bbs.nodeNumber) + ": " +
                            std::string(message));
        }
        std::string note = "cannot write " + std::string(kDoorLogName) + ": " + failure.detail;
        // Said once: every later note would fail the same way.
        if (std::find(door.sysopNotes.begin(), door.sysopNotes.end(), note) ==
            door.sysopNotes.end()) {
            KeepNote(door, std::move(note));
        }
    }
}

std::vector<std::string> WrapToWidth(std::string_view text, size_t width) {
    std::vector<std::string> rows;
    while (text.size() > width) {
        size_t cut = text.rfind(' ', width);
        if (cut == std::string_view::npos || cut == 0) cut = width;
        rows.emplace_back(text.substr(0, cut));
        text.remove_prefix(cut);
        if (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    }
    rows.emplace_back(text);
    return rows;
}

void LogForSysop(Door& door, std::string_view message) {
    try {
        AppendBlock(kDoorLogName,
                    DoorLogLine(door.io.clock.Now(), door.session.bbs.nodeNumber, message) + "\n");
    } catch (const RuntimeFailure&) {
        // Only a record: a log that cannot be written is told with the next failure's note.
    }
}

namespace {

// Writes `text` cell by cell from column 1 of `row`, blank to the end of the row.
void PutRow(ConsoleModel& model, int row, std::string_view text, uint8_t attr) {
    for (int column = 1; column <= ConsoleModel::kColumns; ++column) {
        const size_t at = static_cast<size_t>(column - 1);
        const uint8_t ch = at < text.size() ? static_cast<uint8_t>(text[at]) : ' ';
        model.Put(row, column, Cell{ch, attr});
    }
}

constexpr uint8_t kNoteAttribute = 0x0E;        // yellow on black, under the banner
constexpr uint8_t kStatusNoteAttribute = 0x4E;  // yellow on red, over the status row

}  // namespace

void ShowSysopNotes(Door& door, int firstRow, int lastRow) {
    const size_t width = ConsoleModel::kColumns;
    const int rowsFree = std::max(lastRow - firstRow + 1, 0);
    // The latest notes that fit: the failure that ends the run is told last.
    size_t from = door.sysopNotes.size();
    int rowsNeeded = 0;
    while (from > 0) {
        const int rows = static_cast<int>(WrapToWidth(door.sysopNotes[from - 1], width).size());
        if (rowsNeeded + rows > rowsFree) break;
        rowsNeeded += rows;
        --from;
    }
    int row = firstRow;
    for (size_t i = from; i < door.sysopNotes.size(); ++i) {
        for (const std::string& text : WrapToWidth(door.sysopNotes[i], width)) {
            PutRow(door.io.console.Model(), row++, text, kNoteAttribute);
        }
    }
}

void ShowNoteOnStatusRow(Door& door, std::string_view note) {
    const std::vector<std::string> rows = WrapToWidth(note, ConsoleModel::kColumns);
    if (rows.size() == 1) {
        PutRow(door.io.console.Model(), ConsoleModel::kRows, note, kStatusNoteAttribute);
        return;
    }
    PutRow(door.io.console.Model(), ConsoleModel::kRows - 1, rows[0], kStatusNoteAttribute);
    PutRow(door.io.console.Model(), ConsoleModel::kRows, rows[1], kStatusNoteAttribute);
}

void PrintSysopNotes(const std::vector<std::string>& notes) {
    if (notes.empty() || IsCallerDescriptor(STDERR_FILENO)) return;
    for (const std::string& note : notes) WriteText(STDERR_FILENO, "zorvane: " + note + '\n');
}

}  // namespace zorvane
