/*
 * Builds a local door from the bottom up, pty, terminal, console and then door, and takes it down
 * in reverse.
 */
#include "support/local_door_fixture.h"
#include "main/session_handlers.h"

#include <pty.h>
#include <unistd.h>

namespace zorvane::test {

void LocalDoorTest::SetUp() {
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    terminal = std::make_unique<SysopTerminal>(slave, false);
    console = std::make_unique<LocalConsole>(terminal.get());
    door = std::make_unique<Door>(Platform{clock, port, *console, keyboard, random}, "LOCAL");
    InstallSessionHandlers(*door);
}

void LocalDoorTest::TearDown() {
    // The console was built on the terminal and the door on the console, so each goes before what
    // it uses; the descriptors close last.
    door.reset();
    console.reset();
    terminal.reset();
    close(slave);
    close(master);
}

}  // namespace zorvane::test
