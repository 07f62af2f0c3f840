#pragma once
// A door for a local session: a local session needs a SysOp terminal, so the console is drawn
// on one end of a pty, with the fake clock, a memory line (that a local session never opens)
// and a scripted keyboard.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/console/keyboard.h"
#include "platform/console/local_console.h"
#include "platform/console/sysop_terminal.h"
#include "platform/line/comm_port.h"
#include "platform/line/memory_line.h"
#include "platform/os/clock.h"
#include "platform/os/random.h"
#include "session/door.h"
#include "support/door_fixture.h"

namespace zorvane::test {

class LocalDoorTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    int RunToEnd(const std::function<void()>& body) { return test::RunToEnd(body); }

    int master = -1;
    int slave = -1;
    FakeClock clock;
    std::shared_ptr<MemoryLineState> line = std::make_shared<MemoryLineState>();
    CommPort port{MemoryLineOpener(line)};
    ScriptedKeyboard keyboard;
    ScriptedRandom random;
    std::unique_ptr<SysopTerminal> terminal;
    std::unique_ptr<LocalConsole> console;
    std::unique_ptr<Door> door;  ///< its command line is "LOCAL"
};

}  // namespace zorvane::test
