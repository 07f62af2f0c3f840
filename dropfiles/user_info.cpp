#include "dropfiles/drop_file_formats.h"

// Placeholder until the format is read and written.
namespace zorvane {
void ReadUserInfo(Door& /*door*/) {}
void WriteUserInfo(Door& /*door*/) {}
}  // namespace zorvane
