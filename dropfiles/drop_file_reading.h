#pragma once
// What every drop-file reader and writer shares: the existence check with its local error
// screen, reading a file's lines, the conversions of a line to a field and back, and the
// location numbers that name each reader and writer in the error log.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/failure.h"
#include "session/door.h"

namespace zorvane {

/// Location numbers: a reader's failures, and its existence check, report the reader's number;
/// a writer's failures report the writer's number.
namespace droploc {
inline constexpr i16 kCallInfo = 20;
inline constexpr i16 kDoorSys = 30;
inline constexpr i16 kDoor32Sys = 32;
inline constexpr i16 kDorInfo = 40;
inline constexpr i16 kGtUser = 45;
inline constexpr i16 kPcboardSys = 50;
inline constexpr i16 kPcboardDat = 60;
inline constexpr i16 kUsersFile = 70;
inline constexpr i16 kTriBbs = 73;
inline constexpr i16 kUserInfo = 75;
inline constexpr i16 kSfDoors = 120;

inline constexpr i16 kWriteCallInfo = 9917;
inline constexpr i16 kWriteDoorSys = 9919;
inline constexpr i16 kWriteDorInfo = 9920;
inline constexpr i16 kWritePcboardSys = 9921;
inline constexpr i16 kWriteSfDoors = 9922;
inline constexpr i16 kWriteUserInfo = 9923;
inline constexpr i16 kWriteTriBbs = 9950;
}  // namespace droploc

/// Returns when the file at `path` (found regardless of case) can be opened for reading.
/// Otherwise, on the local console only: clears the screen, beeps, shows "Error reading System
/// File!!" in bright red at row 19, column 20, waits 4 seconds (a local key ends the wait) and
/// ends the program through the fatal error report with 53 at `location`. A file that is there
/// but cannot be opened (no permission, a link that leads nowhere or round in a loop) is
/// reported with the system's reason instead of "File not found"; the report names the path as
/// it stands on disk.
void CheckDropFileExists(Door& door, std::string_view path, i16 location);

/// A path as messages show it: as it is spelled on disk when it is there (the configured path
/// may differ from it in case and in DOS separators), else as given.
std::string ShownPath(std::string_view path);

/// The lines of a drop file, numbered from 1 as the formats count them.
class DropLines {
  public:
    explicit DropLines(std::vector<std::string> lines) : lines_(std::move(lines)) {}
    /// Line `number` (1-based); empty text for a line the file did not have.
    const std::string& operator[](int number) const;
    /// How many lines the file had, up to the number asked for.
    int Count() const { return static_cast<int>(lines_.size()); }

  private:
    std::vector<std::string> lines_;
};

/// Reads up to `count` lines of the file at `path` (CR LF or LF alone; a SUB mark ends the
/// text), each trimmed of blanks unless `trimmed` is false. Raises the file's run-time failure
/// (53, 70, ...) at location 0; the reader's trap names the place.
DropLines ReadDropLines(std::string_view path, int count, bool trimmed = true);

/// A line of a drop file that carries part of the caller's account (the name, the minutes left,
/// the port), and what it carries, for the message when it is missing.
struct AccountLine {
    int number;
    std::string_view carries;
};

/// Whether `text` holds at least one printable character other than a blank: a field of blanks,
/// zero bytes or control bytes carries nothing.
bool HoldsText(std::string_view text);

/// Raises 62 (input past end) at location 0 for a drop file that is no caller's account:
/// `what` names the field it lacks. Nothing is then built from the file or written back to it.
[[noreturn]] void RaiseNoAccount(std::string_view path, std::string_view what);

/// Raises 62 through RaiseNoAccount when `lines` stop before one of `required` or leave it
/// without text. A file shorter than its format that still holds them is no failure.
void RequireAccountLines(std::string_view path, const DropLines& lines,
                         std::span<const AccountLine> required);

/// A line's number: its leading decimal number rounded to an integer (0 when there is none).
/// A number outside the range of the field it goes into raises Overflow (6).
i16 DropNumber16(std::string_view line);
i32 DropNumber32(std::string_view line);

/// -1 when the line is exactly "Y" (capital only), else 0.
i16 DropYesNo(std::string_view line);

/// A flag as a drop file writes it: "Y" for -1, "N" for anything else.
std::string YesNoText(i16 flag);

/// A number as a drop file writes it: its digits, "-" in front when negative, no blanks.
std::string DecimalText(long long value);

/// Minutes after midnight of an HH:MM logon time: the value of its first two characters times
/// 60 plus the value of its last two.
i16 LogonMinuteOf(std::string_view logonTime);

/// Takes the current wall-clock time (HH:MM) as the caller's logon time and minute, for a drop
/// file that names none: the minutes used then count from the door's start, not from midnight.
void LogonNow(Door& door);

/// Runs `step` so that a run-time failure without a place of its own reports `location`.
template <typename Step>
void AtLocation(i16 location, Step&& step) {
    try {
        step();
    } catch (RuntimeFailure& failure) {
        if (failure.location == 0) failure.location = location;
        throw;
    }
}

}  // namespace zorvane
