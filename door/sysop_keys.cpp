#include "door/sysop_keys.h"

namespace zorvane {

bool HandleSysopKey(Door& door, std::string_view key) {
    const DoorSession& s = door.session;
    return s.chatActive == 1 && key == s.escapeText;
}

}  // namespace zorvane
