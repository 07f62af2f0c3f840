#pragma once
// A whole door on fakes: a fake clock, a memory line, a headless console and a scripted
// keyboard. Tests drive operations (or a whole session) on `door` and read back what the
// caller received and what the SysOp's console shows.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/console/keyboard.h"
#include "platform/console/local_console.h"
#include "platform/line/comm_port.h"
#include "platform/line/memory_line.h"
#include "platform/os/clock.h"
#include "platform/os/random.h"
#include "session/door.h"

namespace zorvane::test {

/// Runs `body` until the program ends; returns the exit code, or -1 when it returned.
int RunToEnd(const std::function<void()>& body);

class DoorTest : public ::testing::Test {
  protected:
    DoorTest();
    /// A DOOR32.SYS session notes the test's own standard streams as the caller's line; the
    /// next test starts without that.
    ~DoorTest() override;

    /// A remote ANSI colour caller on an open memory line, the local console mirrored, from a
    /// drop file that needs no write-back.
    void UseRemoteAnsiCaller();
    /// Opens the memory line as the door's port.
    void OpenLine();
    /// What the caller has received so far.
    const std::string& Sent() const { return line->Sent(); }
    /// How often `text` stands in what the caller has received.
    size_t CountInSent(std::string_view text) const;
    int RunToEnd(const std::function<void()>& body) { return test::RunToEnd(body); }
    /// A row of the local console as text.
    std::string ConsoleRow(int row) const { return console.Model().RowText(row); }
    /// What the door has told the SysOp so far (printed on standard error at the end), one
    /// note a line.
    std::string SysopNotes() const {
        std::string text;
        for (const std::string& note : door.sysopNotes) text += note + "\n";
        return text;
    }

    FakeClock clock;
    std::shared_ptr<MemoryLineState> line = std::make_shared<MemoryLineState>();
    CommPort port{MemoryLineOpener(line)};
    LocalConsole console;
    ScriptedKeyboard keyboard;
    ScriptedRandom random;
    Door door;
};

}  // namespace zorvane::test
