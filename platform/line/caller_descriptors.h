#pragma once
// Which open files carry the caller. What is meant for the SysOp (diagnostics on standard
// error) must never go out on them: under a BBS that hands the door its stream, standard error
// is often the caller's terminal too.
namespace zorvane {

/// Remembers the file `fd` refers to as the caller's line (by device and inode, so the record
/// holds after the descriptor is closed).
void NoteCallerDescriptor(int fd);

/// True when `fd` refers to a file noted as the caller's line.
bool IsCallerDescriptor(int fd);

/// Forgets every noted file (tests only).
void ForgetCallerDescriptors();

}  // namespace zorvane
