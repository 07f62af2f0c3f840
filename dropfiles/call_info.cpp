#include "dropfiles/drop_file_formats.h"

// Placeholder until the format is read and written.
namespace zorvane {
void ReadCallInfo(Door& /*door*/) {}
void WriteCallInfo(Door& /*door*/) {}
}  // namespace zorvane
