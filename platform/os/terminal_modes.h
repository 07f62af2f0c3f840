#pragma once
// The modes each terminal had before the door changed them, kept per device for the whole run.
// A line closed only to be opened again (the idle refresh) leaves its device in the door's raw
// modes, and the line opened next still knows the BBS's modes to put back at the real end. A
// crash signal puts the recorded modes back as well.
#include <termios.h>

namespace zorvane {

/// The modes the terminal on `fd` had before the door first changed them. The first time the
/// door takes a device over, `current` is recorded as those modes; later calls for the same
/// device (through any descriptor) give the recorded ones. Up to four devices.
termios OriginalModes(int fd, const termios& current);

/// The real end of the door's use of `fd`'s terminal: the recorded modes go back (less the
/// control flags in `keepOff`) and are forgotten. Nothing happens when none are recorded.
void PutBackOriginalModes(int fd, tcflag_t keepOff = 0);

/// `fd` is about to be closed while its device stays in the door's modes, to be opened again:
/// the record stays, only the descriptor is forgotten.
void LeaveModesWithDevice(int fd);

}  // namespace zorvane
