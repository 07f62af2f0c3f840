#include "door/sysop_keys.h"

#include "door/chat.h"
#include "door/dos_shell.h"
#include "door/input.h"
#include "platform/keyboard.h"

namespace zorvane {
namespace {

constexpr i16 ExtendedKey(uint8_t scanCode) {
    return static_cast<i16>(static_cast<uint16_t>(scanCode) << 8);
}

}  // namespace

bool HandleSysopKey(Door& door, std::string_view key) {
    DoorSession& s = door.session;
    switch (KeyCodeOf(key)) {
        case 27:
            // ESC ends the chat line, and with it the chat; elsewhere it is an ordinary key.
            return s.chatActive == 1;
        case ExtendedKey(scan::F5):
            RunDosShell(door);
            break;
        case ExtendedKey(scan::F10):
            if (s.chatActive == 0) RunChat(door);
            break;
        default:
            break;
    }
    return false;
}

}  // namespace zorvane
