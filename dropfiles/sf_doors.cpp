#include "dropfiles/drop_file_formats.h"

// Placeholder until the format is read and written.
namespace zorvane {
void ReadSfDoors(Door& /*door*/) {}
void WriteSfDoors(Door& /*door*/) {}
}  // namespace zorvane
