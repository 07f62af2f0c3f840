#pragma once
// The choice of drop-file reader from the drop file's name.
#include "door/door.h"

namespace zorvane {

/// Reads the caller's account from the drop file named by dropFilePath (the readers arrive
/// with the drop-file formats; nothing is read yet).
void ReadDropFile(Door& door);

}  // namespace zorvane
