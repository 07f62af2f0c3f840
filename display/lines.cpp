#include "display/lines.h"

// Placeholder until lines are drawn.
namespace zorvane {
void DrawLine(Door&, i16, i16, i16, std::string_view, i16, i16, i16, i16, i16, i16) {}
}  // namespace zorvane
