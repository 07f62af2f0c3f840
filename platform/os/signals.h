#pragma once
// Process-wide signal handling. Handlers only set flags or put a terminal back; the door serves
// the flags between steps.
#include <termios.h>

namespace zorvane {

/// Ignores SIGPIPE (a failed write is a hang-up, not a death), turns SIGHUP, SIGTERM, SIGINT and
/// SIGQUIT into the hang-up flag, lets SIGUSR1, SIGUSR2, SIGALRM and SIGWINCH pass without
/// effect, and on a crash signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) puts the registered
/// terminals back before dying of it.
void InstallProcessSignals();

/// True once SIGHUP, SIGTERM, SIGINT or SIGQUIT has arrived: the door is to end, as on carrier
/// loss.
bool HangupSignalled();
/// Clears the flag (tests only).
void ResetHangupSignal();
/// A descriptor that turns readable when a hang-up signal arrives (-1 before
/// InstallProcessSignals), so a wait that includes it wakes even when the signal came just
/// before the wait began. DrainHangupWake empties it again.
int HangupWakeDescriptor();
void DrainHangupWake();

/// Registers a terminal whose modes a crash signal must put back: `fd` gets `modes` and then
/// the bytes of `resetText` (a static string, e.g. colours and cursor shown). Up to four.
void RegisterTerminalRestore(int fd, const termios& modes, const char* resetText);
/// Forgets a terminal registered before.
void UnregisterTerminalRestore(int fd);

}  // namespace zorvane
