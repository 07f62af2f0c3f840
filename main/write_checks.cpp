/*
 * Finds out which of the places a call writes cannot be written, and stops the session when there
 * are any. WritePlacesOf gathers the places from the session, CheckDoorWrites turns them into a
 * list of checks in a fixed order, and RefuseUnlessDoorCanWrite groups the failures by reason into
 * one fatal error. The list can also be asked for without ending anything.
 */
#include "main/write_checks.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <utility>

#include "display/fatal_error.h"
#include "display/sysop_notes.h"
#include "game/game_settings.h"
#include "game/prize_status.h"
#include "platform/files/files.h"
#include "platform/os/exit_status.h"
#include "platform/os/failure.h"
#include "platform/seat/seat_server.h"

namespace zorvane {
namespace {

// Used only for the label a person reads; the check itself works on ".", so a failing getcwd does
// not disturb it.
std::string CurrentFolder() {
    char path[PATH_MAX];
    return getcwd(path, sizeof path) != nullptr ? std::string(path) : std::string(".");
}

// The seats' folder is made when missing, so then its own folder must take it.
std::optional<WriteProblem> SeatFolderProblem(const std::string& folder) {
    // An empty folder means the current one, which has to be looked up as ".".
    if (FindPath(folder.empty() ? "." : folder)) return FolderWriteProblem(folder);
    return FolderWriteProblem(FolderOf(folder));
}

// Decides which question is asked about a drop file: kinds listed here go to ReplaceProblem, the
// PCBoard kinds to FileWriteProblem, and other kinds are not checked.
bool ReplacedWhole(i16 kind) {
    switch (kind) {
        case dropkind::kDoorSys:
        case dropkind::kCallInfo:
        case dropkind::kDorInfo:
        case dropkind::kSfDoors:
        case dropkind::kUserInfo:
        case dropkind::kTriBbs:
            return true;
        default:
            return false;
    }
}

}  // namespace

std::vector<WriteCheck> CheckDoorWrites(const WritePlaces& places) {
    std::vector<WriteCheck> checks;
    // This entry must stay first: the filter at the end takes front() as the folder's own result.
    checks.push_back({"the door's folder " + CurrentFolder(), FolderWriteProblem(".")});
    checks.push_back({std::string(kDoorLogName), FileWriteProblem(kDoorLogName)});
    checks.push_back({std::string(kErrorLogName), FileWriteProblem(kErrorLogName)});
    for (int game = 3; game <= 5; ++game) {
        const std::string name = PrizeStatusFileName(game);
        checks.push_back({name, ReplaceProblem(name)});
    }
    if (places.seat) {
        const std::string folder = FolderOf(SeatPath(1));
        checks.push_back({"the seats' folder " + (folder.empty() ? "." : folder) + "/",
                          SeatFolderProblem(folder)});
    }
    if (ReplacedWhole(places.dropFileKind)) {
        checks.push_back(
            {"the drop file " + places.dropFilePath, ReplaceProblem(places.dropFilePath)});
    } else if (places.dropFileKind == dropkind::kPcboardSys ||
               places.dropFileKind == dropkind::kUsersSys) {
        // The PCBoard record files are written in place.
        checks.push_back(
            {"the drop file " + places.dropFilePath, FileWriteProblem(places.dropFilePath)});
    }
    if (!places.winnerLogPath.empty()) {
        checks.push_back(
            {"the winner file " + places.winnerLogPath, FileWriteProblem(places.winnerLogPath)});
    }
    // A folder the door cannot write keeps it from making every file it would make there: the
    // folder is named once, not once for each file.
    if (checks.front().problem) {
        const std::string folderReason = checks.front().problem->reason;
        std::vector<WriteCheck> named = {checks.front()};
        // A check survives when it passed or when its reason differs from the folder's. If the
        // folder and zorvane.log both fail with the same reason, only the folder remains in the
        // list.
        for (size_t i = 1; i < checks.size(); ++i) {
            if (!checks[i].problem || checks[i].problem->reason != folderReason) {
                named.push_back(checks[i]);
            }
        }
        checks = std::move(named);
    }
    return checks;
}

WritePlaces WritePlacesOf(const Door& door) {
    WritePlaces places;
    places.dropFilePath = door.session.bbs.dropFilePath;
    places.dropFileKind = door.session.bbs.dropFileKind;
    // A local game does not count as having a seat, so the seats' folder goes unchecked for it.
    places.seat = door.io.console.Seat() != nullptr && !door.session.port.localMode;
    if (door.config) {
        // On a failure here winnerLogPath stays empty, and CheckDoorWrites then leaves the winner
        // file out.
        try {
            places.winnerLogPath =
                ReadGameLines(door.config->lines, door.config->next, door.config->path)
                    .winnerLogPath;
        } catch (const RuntimeFailure&) {
            // Damaged game lines are the settings' own failure, reported when they are read.
        }
    }
    return places;
}

void RefuseUnlessDoorCanWrite(Door& door) {
    // Places that fail for the same reason (a folder not the door's own) are named together.
    std::vector<std::pair<std::string, WriteProblem>> reasons;
    for (const WriteCheck& check : CheckDoorWrites(WritePlacesOf(door))) {
        if (!check.problem) continue;
        // A linear search over a vector keeps the groups in the order they were first met, so
        // front() below is the earliest failure.
        auto same = std::find_if(reasons.begin(), reasons.end(), [&](const auto& entry) {
            return entry.second.reason == check.problem->reason;
        });
        if (same == reasons.end()) {
            reasons.emplace_back(check.what, *check.problem);
        } else {
            same->first += ", " + check.what;
        }
    }
    if (reasons.empty()) return;
    // If A and B fail for reason R and C for reason S, the text becomes "cannot write A, B: R; nor
    // C: S".
    std::string detail = "cannot write ";
    for (size_t i = 0; i < reasons.size(); ++i) {
        if (i > 0) detail += "; nor ";
        detail += reasons[i].first + ": " + reasons[i].second.reason;
    }
    door.failureStatus = exitstatus::kCannotWrite;
    door.io.console.Model().ClearWindow();
    ReportFatalError(door, reasons.front().second.number, kWriteCheckLocation, detail);
}

}  // namespace zorvane
