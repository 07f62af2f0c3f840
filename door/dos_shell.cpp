#include "door/dos_shell.h"

namespace zorvane {

void RunDosShell(Door& /*door*/) {}  // placeholder until the shell lands

}  // namespace zorvane
