/*
 * Turns the lines of a drop file into session fields and back, for readers and writers to share. A
 * text reader checks that the file opens, reads its lines, has the required ones tested and then
 * converts them. Failures found in the lines carry location 0, which AtLocation replaces with the
 * reader's number; a file that cannot be opened is reported from here with the location passed in.
 */
#include "dropfiles/drop_file_reading.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

#include "display/fatal_error.h"
#include "platform/files/files.h"
#include "platform/os/exit_status.h"
#include "platform/text/text.h"
#include "session/events.h"
#include "session/numeric_value.h"

namespace zorvane {
namespace {

constexpr int kMissingFileWaitMs = 4000;
constexpr uint8_t kBrightRedOnBlack = 12;

constexpr i16 kOverflow = 6;

// A number too big for its field stops the session with Overflow rather than being written
// back to the BBS as some other number.
template <typename Int>
Int FieldNumber(std::string_view line) {
    const double value = LeadingNumber(line);
    // NaN has to be caught first: it compares false with both limits and would reach the cast,
    // which is undefined for it.
    if (std::isnan(value)) return 0;
    // The range is tested on the double, since casting a value that does not fit is undefined. For
    // i16, 32767 passes and 32768 raises Overflow.
    if (value < static_cast<double>(std::numeric_limits<Int>::min()) ||
        value > static_cast<double>(std::numeric_limits<Int>::max())) {
        RaiseFailure(kOverflow, 0, "\"" + std::string(line) + "\" does not fit its field");
    }
    return static_cast<Int>(value);
}

}  // namespace

void CheckDropFileExists(Door& door, std::string_view path, i16 location) {
    const int reason = ReadabilityError(path);
    if (reason == 0) return;
    // A name that is not there at all is the classic "File not found"; anything else is told
    // as the system tells it, so the SysOp looks for the right fault. The number stays 53.
    const bool absent = !FindPath(path).has_value();
    ConsoleModel& model = door.io.console.Model();
    model.ClearWindow();
    model.Write("\a");
    model.SetCursor(19, 20);
    model.SetAttribute(kBrightRedOnBlack);
    model.Write("Error reading System File!!");
    WaitOrLocalKey(door, kMissingFileWaitMs);
    const std::string systemReason = absent ? std::string() : std::strerror(reason);
    // Has to be set before the report, which ends the program.
    door.failureStatus = exitstatus::kDropFile;
    ReportFatalError(door, 53, location, ShownPath(path), systemReason);
}

std::string ShownPath(std::string_view path) {
    const std::optional<std::string> found = FindPath(path);
    return found ? *found : std::string(path);
}

bool HoldsText(std::string_view text) {
    for (const char ch : text) {
        // Where char is signed, bytes from 0x80 up are negative and would fail the test; as
        // unsigned they count as text.
        const auto byte = static_cast<unsigned char>(ch);
        if (byte > ' ' && byte != 0x7F) return true;
    }
    return false;
}

void RaiseNoAccount(std::string_view path, std::string_view what) {
    RaiseFailure(62, 0, ShownPath(path) + ": no caller's account here (" + std::string(what) + ")");
}

void RequireAccountLines(std::string_view path, const DropLines& lines,
                         std::span<const AccountLine> required) {
    for (const AccountLine& line : required) {
        if (line.number > lines.Count()) {
            RaiseNoAccount(path, "it ends before line " + std::to_string(line.number) + ", " +
                                     std::string(line.carries));
        }
        if (!HoldsText(lines[line.number])) {
            RaiseNoAccount(path, "line " + std::to_string(line.number) + ", " +
                                     std::string(line.carries) + ", is empty");
        }
    }
}

const std::string& DropLines::operator[](int number) const {
    // Static, so that the returned reference stays valid after the call.
    static const std::string kEmpty;
    if (number < 1 || number > Count()) return kEmpty;
    return lines_[static_cast<size_t>(number - 1)];
}

DropLines ReadDropLines(std::string_view path, int count, bool trimmed) {
    std::vector<std::string> lines = SplitTextLines(ReadWholeFile(path));
    // A longer file is cut to count but a shorter one is not padded, so Count() still shows where
    // the file ended.
    if (static_cast<int>(lines.size()) > count) lines.resize(static_cast<size_t>(count));
    if (trimmed) {
        for (std::string& line : lines) line = std::string(TrimBlanks(line));
    }
    return DropLines(std::move(lines));
}

i16 DropNumber16(std::string_view line) {
    return FieldNumber<i16>(line);
}

i32 DropNumber32(std::string_view line) {
    return FieldNumber<i32>(line);
}

i16 DropYesNo(std::string_view line) {
    return line == "Y" ? -1 : 0;
}

std::string YesNoText(i16 flag) {
    return flag == -1 ? "Y" : "N";
}

std::string DecimalText(long long value) {
    return std::to_string(value);
}

i16 LogonMinuteOf(std::string_view logonTime) {
    // 23:45 gives 23 * 60 + 45 = 1425. The size test below keeps the subtraction from wrapping on
    // a text shorter than two characters.
    const std::string_view hours = logonTime.substr(0, 2);
    const std::string_view minutes =
        logonTime.size() >= 2 ? logonTime.substr(logonTime.size() - 2) : logonTime;
    return static_cast<i16>(NumericValue(hours) * 60 + NumericValue(minutes));
}

void LogonNow(Door& door) {
    door.session.account.logonTime = TimeHhMm(door.io.clock.Now());
    // Worked out from the text just stored, so that the time and the minute agree.
    door.session.account.logonMinute = LogonMinuteOf(door.session.account.logonTime);
}

}  // namespace zorvane
