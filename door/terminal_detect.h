#pragma once
// Opening the caller's line at the end of start-up, and probing the caller's terminal.
#include "door/door.h"

namespace zorvane {

/// The answer of the BBS's stream when it is open and can carry bytes.
inline constexpr i16 kFossilSignature = 6484;

/// Opens the caller's line (the BBS's stream with /FD, else the serial device of the port)
/// and arms the carrier-loss event. A stream that cannot carry bytes ends the session with
/// "Fossil driver not initialized!".
void OpenCallerPort(Door& door);

/// Probes the caller's terminal for RIP and ANSI (the probes arrive with the caller's line
/// handling; a local session counts as ANSI).
void DetectTerminal(Door& door);

}  // namespace zorvane
