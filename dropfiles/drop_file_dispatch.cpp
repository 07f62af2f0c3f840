#include "dropfiles/drop_file_dispatch.h"

namespace zorvane {

void ReadDropFile(Door& /*door*/) {}

}  // namespace zorvane
