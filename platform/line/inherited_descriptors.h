#pragma once
// The descriptors the BBS handed the door. A BBS names the caller's descriptor by number (a
// DOOR32.SYS handle, ZORVANE_FD); when it left that descriptor close-on-exec by mistake, the
// number is free in the door and the door's own files (its wake-up pipe, its terminal, its seat)
// may take it. Only a descriptor open when the program started is the caller's.
namespace zorvane {

/// Records every descriptor open now, with the file each refers to. Called first thing in
/// main(), before the door opens anything of its own.
void NoteInheritedDescriptors();

/// True when `fd` was open at the start and still refers to the same file; true for every
/// descriptor when no record was made (tests that open their lines themselves).
bool WasInherited(int fd);

/// Forgets the record (tests only).
void ForgetInheritedDescriptors();

/// The lowest number the door's own long-lived descriptors are moved to, far above what a BBS
/// hands over, so a number a BBS names in error finds nothing of the door's there.
inline constexpr int kOwnDescriptorFloor = 256;

/// Moves `fd` (close-on-exec) to kOwnDescriptorFloor or above and gives the new number; where
/// the process may not open that many files, above the standard descriptors; `fd` itself when
/// neither can be done.
int MoveAboveInherited(int fd);

}  // namespace zorvane
