#include "door/terminal_detect.h"

#include <iostream>

#include "display/output_engine.h"
#include "display/screen_helpers.h"
#include "door/exit_door.h"

namespace zorvane {
namespace {

constexpr int16_t kBothFlowControls = 3;

}  // namespace

void OpenCallerPort(Door& door) {
    DoorSession& s = door.session;
    CommPort& port = door.io.port;
    if (s.useFossil == 1) {
        port.PortOpen(s.comPort, s.fossilStatus, 0, 0, 0, kBothFlowControls, 1);
        if (s.fossilStatus != kFossilSignature) {
            if (!port.OpenError().empty()) std::cerr << "zorvane: " << port.OpenError() << std::endl;
            ClearScreen(door, 0);
            ShowText(door, "Fossil driver not initialized!", 12, 0, 1, 0, 10, 1, 1, 1, 0, 0);
            WaitSeconds(door, 5);
            ExitDoor(door, "Y");
        }
    } else {
        i16 irq = s.irqNumber;
        port.PortOpen(s.comPort, irq, 0, 0, 0, kBothFlowControls, 0);
        if (!port.IsOpen()) std::cerr << "zorvane: " << port.OpenError() << std::endl;
    }
    port.EnableCarrierEvent(true);
}

void DetectTerminal(Door& door) {
    if (door.session.localMode == 1) door.session.ansiActive = -1;
}

}  // namespace zorvane
