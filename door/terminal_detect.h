#pragma once
// Opening the caller's line at the end of start-up, and probing the caller's terminal.
#include "session/door.h"

namespace zorvane {

/// The answer of the BBS's stream when it is open and can carry bytes.
inline constexpr i16 kFossilSignature = 6484;

/// Opens the caller's line without arming the carrier-loss event (the start of the session and
/// the idle port refresh). A stream that cannot carry bytes ends the session with "Fossil
/// driver not initialized!", or as a carrier loss when `goneCallerIsCarrierLoss` and the
/// stream opened but its caller has hung up; a device that cannot be opened is told to the
/// SysOp.
void OpenCallerLine(Door& door, bool goneCallerIsCarrierLoss = false);

/// Opens the caller's line (the BBS's stream with /FD, else the serial device of the port)
/// and arms the carrier-loss event. A stream that cannot carry bytes ends the session with
/// "Fossil driver not initialized!".
void OpenCallerPort(Door& door);

/// Probes the caller's terminal: a local session counts as ANSI; a remote one is asked for RIP
/// (when ripProbeWanted is set) and for ANSI (at most two cursor-position requests). The RIP
/// query and the first request go out together; unless the character set is forced, that
/// request is two with a two-byte UTF-8 character between them, blanked again: the second
/// report a column after the first is a UTF-8 terminal, anything else CP437. The waiting ends
/// as soon as the reports are in, and a terminal that answers nothing gets 1 second for RIP and
/// 2 seconds for each request, and keeps CP437. An answer sets ripActive or ansiActive; no
/// answer leaves both as they were. A RIP answer not in with the reports is watched for among
/// the caller's keys until the RIP window ends (ripAnswerDueMs). The character set found goes
/// into the door's log. A hang-up ends the probes and stays pending for the caller's next
/// serving of events.
void DetectTerminal(Door& door);

/// Waits, if the RIP window is still open and no RIP answer has come, for the rest of it,
/// taking a RIP answer that comes meanwhile (the caller's keys stay queued); then the window
/// is closed.
void AwaitLateRipAnswer(Door& door);

}  // namespace zorvane
