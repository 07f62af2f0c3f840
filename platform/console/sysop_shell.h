#pragma once
// The SysOp's shell: the command interpreter run on the SysOp's terminal while the door waits.
#include <string>

#include "platform/os/call_watch.h"

namespace zorvane {

class SysopTerminal;

/// The command interpreter to run: $SHELL, else /bin/sh.
std::string SysopShellPath();

/// Runs the SysOp's command interpreter interactively on `terminal` in its normal modes and
/// waits (sleeping) until it ends; then raw mode again and a full redraw on the next drawing.
/// Keyboard signals the SysOp sends to the shell do not reach the door meanwhile. Returns the
/// shell's exit status: 127 when the interpreter cannot be run, -1 when no process could be
/// started for it.
int RunSysopShell(SysopTerminal& terminal);

/// How a shell run while a call goes on ended.
struct ShellRun {
    int status = -1;         ///< as RunSysopShell gives it
    bool callEnded = false;  ///< the call ended first: the shell was hung up, the door ends
};

/// RunSysopShell for a door with a caller: the one wait for the shell also watches `call`.
/// When the call ends first, the shell is ended as a terminal hang-up would end it (killed if
/// it is still there a second later), so it does not fight the BBS for the terminal once the
/// door has gone.
ShellRun RunSysopShell(SysopTerminal& terminal, const CallWatch& call);

}  // namespace zorvane
