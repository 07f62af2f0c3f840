#pragma once
// The SysOp's shell: the command interpreter run on the SysOp's terminal while the door waits.
#include <string>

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

}  // namespace zorvane
