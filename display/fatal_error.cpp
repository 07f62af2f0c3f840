/*
 * Turns a numbered run-time failure into a note for the SysOp, a banner on the local console, an
 * exit code and an error log line, then ends the program. ReportFatalError fixes the order: the
 * note is recorded first, the banner clears the screen, and the notes are drawn below it
 * afterwards. The banner's message goes directly to the console model, not through ShowText, which
 * would also send it to a remote caller. Both public log line builders share ErrorLogLine and
 * differ only in the words they pass before the location.
 */
#include "display/fatal_error.h"

#include "display/screen_helpers.h"
#include "display/sysop_notes.h"
#include "platform/files/files.h"
#include "platform/os/exit_status.h"
#include "session/events.h"
#include "session/program_end.h"

namespace zorvane {
namespace {

struct ErrorMessage {
    i16 number;
    std::string_view text;
};

// FatalErrorMessage searches this from the top, so the order of entries is free as long as numbers
// stay unique. A number without an entry, such as 8, falls through to "Undefined error".
constexpr ErrorMessage kMessages[] = {
    {1, "NEXT without FOR"},    {2, "Syntax Error"},           {3, "RETURN without GOSUB"},
    {4, "Out of DATA"},         {5, "Illegal Function Call"},  {6, "Overflow"},
    {7, "Out of Memory"},       {9, "Subscript out of range"}, {10, "Duplicate Definition"},
    {11, "Division by Zero"},   {13, "Type Mismatch"},         {14, "Out of String Space"},
    {24, "Device Timeout"},     {26, "FOR without NEXT"},      {29, "WHILE without WEND"},
    {30, "WEND without WHILE"}, {50, "FIELD overflow"},        {52, "Bad File Number"},
    {53, "File not found"},     {54, "Bad File Mode"},         {55, "File already OPEN"},
    {57, "Device I/O Error"},   {58, "File Already Exists"},   {61, "Disk Full"},
    {62, "Input Past End"},     {63, "Bad record number"},     {64, "Bad file name"},
    {68, "Device unavailable"}, {70, "Permission denied"},     {75, "Path/File access error"},
    {76, "Path not found"},
};

constexpr int kBannerWaitMs = 2000;
constexpr int kNotesRow = 22;              // below the banner's message, above the status rows
constexpr uint8_t kBannerAttribute = 207;  // blinking bright white on red

void ShowBanner(Door& door, std::string_view message) {
    // The banner is the SysOp's, shown with the local display off too.
    door.io.console.SetShown(true);
    ConsoleModel& model = door.io.console.Model();
    model.SetAttribute(0x07);
    // Set before the clear, so that a smaller window left by earlier output does not limit what is
    // cleared.
    model.SetWindow(1, ConsoleModel::kRows);
    model.ClearWindow();
    model.Write("\a");
    BigText(door, "ERROR!", "#", 8, 20, kBannerAttribute);
    model.SetCursor(20, 20);
    model.SetAttribute(static_cast<uint8_t>(MakeAttribute(28, 0)));
    model.Write(message);
    model.SetAttribute(static_cast<uint8_t>(MakeAttribute(15, 0)));
    model.Write("  Aborting.......\r\n");
}

}  // namespace

std::string_view FatalErrorMessage(i16 errorNumber) {
    for (const auto& entry : kMessages) {
        if (entry.number == errorNumber) return entry.text;
    }
    return "Undefined error";
}

std::string SignedLogNumber(int value) {
    return (value < 0 ? "-" : " ") + std::to_string(value < 0 ? -static_cast<long>(value) : value) +
           " ";
}

namespace {

std::string ErrorLogLine(i16 errorNumber, std::string_view where, i16 location,
                         const WallTime& when) {
    return "Varnel: ERROR # " + SignedLogNumber(errorNumber) + std::string(where) +
           SignedLogNumber(location) + " ON " + DateMmDdYyyy(when) + " AT " + TimeHhMmSs(when);
}

}  // namespace

std::string FatalErrorLogLine(i16 errorNumber, i16 location, const WallTime& when) {
    return ErrorLogLine(errorNumber, " in Line", location, when);
}

std::string PendingErrorLogLine(i16 errorNumber, i16 location, const WallTime& when) {
    return ErrorLogLine(errorNumber, " AT LINE ", location, when);
}

void ReportFatalError(Door& door, i16 errorNumber, i16 location, std::string_view detail,
                      std::string_view message) {
    if (message.empty()) message = FatalErrorMessage(errorNumber);
    std::string note = "error " + std::to_string(errorNumber) + " (" + std::string(message) +
                       ") at location " + std::to_string(location);
    if (!detail.empty()) note += ": " + std::string(detail);
    TellSysop(door, note);
    ShowBanner(door, message);
    ShowSysopNotes(door, kNotesRow);
    // A status already held in failureStatus wins over the general run-time failure code.
    SetExitCode(door, door.failureStatus.value_or(exitstatus::kRunTimeFailure));

    WaitOrLocalKey(door, kBannerWaitMs);

    // The clock is read after the wait, so the logged time is when the wait ended, not when the
    // failure was caught.
    const std::string line = FatalErrorLogLine(errorNumber, location, door.io.clock.Now()) + "\r\n";
    // Without the catch, a log that cannot be written would throw past EndProgram below.
    try {
        AppendBlock(kErrorLogName, line);
    } catch (const RuntimeFailure& failure) {
        // The log is the last thing the report does; its own failure can only be told.
        door.sysopNotes.push_back("cannot write " + std::string(kErrorLogName) + ": " +
                                  failure.detail);
    }
    EndProgram(door);
}

}  // namespace zorvane
