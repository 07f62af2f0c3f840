#include "display/sysop_notes.h"

#include <unistd.h>

#include "display/output_engine.h"
#include "display/screen_helpers.h"
#include "platform/files/files.h"
#include "platform/line/caller_descriptors.h"
#include "platform/os/failure.h"
#include "platform/os/text_out.h"

namespace zorvane {

std::string DoorLogLine(const WallTime& when, int node, std::string_view message) {
    return DateMmDdYyyy(when) + " " + TimeHhMmSs(when) + " node " + std::to_string(node) + ": " +
           std::string(message);
}

void TellSysop(Door& door, std::string_view message) {
    door.sysopNotes.emplace_back(message);
    const std::string line =
        DoorLogLine(door.io.clock.Now(), door.session.bbs.nodeNumber, message) + "\n";
    try {
        AppendBlock(kDoorLogName, line);
    } catch (const RuntimeFailure& failure) {
        // The log is only a copy: the note still reaches the console and standard error.
        door.sysopNotes.push_back("cannot write " + std::string(kDoorLogName) + ": " +
                                  failure.detail);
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

void ShowSysopNotes(Door& door, int row) {
    for (const std::string& note : door.sysopNotes) {
        if (row > kLastDoorRow) break;
        PutRow(door.io.console.Model(), row++, note, kNoteAttribute);
    }
}

void ShowNoteOnStatusRow(Door& door, std::string_view note) {
    PutRow(door.io.console.Model(), ConsoleModel::kRows, note, kStatusNoteAttribute);
}

void PrintSysopNotes(const std::vector<std::string>& notes) {
    if (notes.empty() || IsCallerDescriptor(STDERR_FILENO)) return;
    for (const std::string& note : notes) WriteText(STDERR_FILENO, "zorvane: " + note + '\n');
}

}  // namespace zorvane
