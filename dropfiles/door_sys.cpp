#include "dropfiles/drop_file_formats.h"

// Placeholder until the format is read and written.
namespace zorvane {
void ReadDoorSys(Door& /*door*/) {}
void WriteDoorSys(Door& /*door*/) {}
}  // namespace zorvane
