#include "door/status_line.h"

namespace zorvane {

void UpdateStatusLine(Door& /*door*/) {}

}  // namespace zorvane
