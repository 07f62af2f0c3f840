#include "door/chat.h"

namespace zorvane {

void RunChat(Door& /*door*/) {}  // placeholder until chat lands

}  // namespace zorvane
