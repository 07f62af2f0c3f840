#pragma once
// The fatal error report that every module's trap ends in: the "ERROR!" banner on the local
// console, one line in VARNEL.ERR, a short wait, and the end of the program without writing
// the drop file back.
#include <string>
#include <string_view>

#include "platform/os/failure.h"
#include "session/door.h"

namespace zorvane {

/// The banner's message for an error number; "Undefined error" for a number not in the table.
std::string_view FatalErrorMessage(i16 errorNumber);

/// A number as the error log writes it: a sign character (blank, or "-"), the digits, a blank.
std::string SignedLogNumber(int value);

/// The error log's line for a failure, without its line end:
/// "Varnel: ERROR # " number " in Line" location " ON " MM-DD-YYYY " AT " HH:MM:SS.
std::string FatalErrorLogLine(i16 errorNumber, i16 location, const WallTime& when);

/// The error log's line for a failure that was still being handled when the session ended
/// through the exit: "Varnel: ERROR # " number " AT LINE " location " ON " date " AT " time.
std::string PendingErrorLogLine(i16 errorNumber, i16 location, const WallTime& when);

/// The error log, in the current directory.
inline constexpr std::string_view kErrorLogName = "VARNEL.ERR";

/// Reports the failure and ends the program: nothing goes to the caller and the drop file is
/// not written back. The banner waits 2 seconds, less when a local key is pressed. Never
/// returns. A `message` given takes the place of the number's own on the banner and the
/// diagnostic line (the system's reason where the number's text would mislead); the error log
/// keeps the number.
[[noreturn]] void ReportFatalError(Door& door, i16 errorNumber, i16 location,
                                   std::string_view detail = {}, std::string_view message = {});

/// The trap of the framework's own steps (start-up and session control): a run-time failure
/// inside `step` clears the local screen and is reported with its number and location.
template <typename Step>
void RunFrameworkStep(Door& door, Step&& step) {
    try {
        step();
    } catch (const RuntimeFailure& failure) {
        door.io.console.Model().ClearWindow();
        ReportFatalError(door, failure.number, failure.location, failure.detail);
    }
}

}  // namespace zorvane
