#include "dropfiles/drop_file_formats.h"

// Placeholder until the format is read and written.
namespace zorvane {
void ReadDorInfo(Door& /*door*/) {}
void WriteDorInfo(Door& /*door*/) {}
}  // namespace zorvane
