#include "display/boxes.h"

// Placeholder until boxes are drawn.
namespace zorvane {
void DrawBox(Door&, i16, i16, i16, i16, i16, i16, i16, i16, i16, i16, i16, std::string_view, i16,
             i16) {}
}  // namespace zorvane
