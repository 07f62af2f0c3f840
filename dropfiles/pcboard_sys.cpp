#include "dropfiles/drop_file_formats.h"

// Placeholder until the format is read and written.
namespace zorvane {
void ReadPcboardSys(Door& /*door*/) {}
void WritePcboardSys(Door& /*door*/) {}
}  // namespace zorvane
