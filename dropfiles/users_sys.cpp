#include "dropfiles/drop_file_formats.h"

// Placeholder until the format is read and written.
namespace zorvane {
void ReadUsersSys(Door& /*door*/) {}
void WriteUsersSys(Door& /*door*/) {}
}  // namespace zorvane
