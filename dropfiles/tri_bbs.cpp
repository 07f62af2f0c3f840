#include "dropfiles/drop_file_formats.h"

// Placeholder until the format is read and written.
namespace zorvane {
void ReadTriBbs(Door& /*door*/) {}
void WriteTriBbs(Door& /*door*/) {}
}  // namespace zorvane
