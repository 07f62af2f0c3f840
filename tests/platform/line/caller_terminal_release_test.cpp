// The SysOp's terminal letting go of a pty that turns out to carry the caller: a BBS that hands
// the caller's pty over as the door's standard streams often makes it the door's controlling
// terminal as well.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "platform/console/console_model.h"
#include "platform/console/sysop_terminal.h"
#include "support/fd_io.h"

namespace zorvane {
namespace {

// What the master side of a pty has been sent, after a short quiet spell.
std::string Drain(int master) {
    std::string got;
    char buffer[4096];
    while (test::WaitReadable(master, 200)) {
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) break;
        got.append(buffer, static_cast<size_t>(n));
    }
    return got;
}

class CallerTerminalRelease : public ::testing::Test {
  protected:
    void SetUp() override {
        winsize size{25, 80, 0, 0};
        ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
        ASSERT_EQ(pipe(pipeFds), 0);
        ASSERT_EQ(tcgetattr(slave, &cooked), 0);
    }
    void TearDown() override {
        for (int fd : {master, slave, pipeFds[0], pipeFds[1]}) close(fd);
    }
    termios SlaveModes() const {
        termios modes{};
        tcgetattr(slave, &modes);
        return modes;
    }
    int master = -1;
    int slave = -1;
    int pipeFds[2] = {-1, -1};
    termios cooked{};
};

TEST_F(CallerTerminalRelease, KeepsATerminalThatIsNotTheCallers) {
    SysopTerminal terminal(slave, false);
    Drain(master);
    EXPECT_FALSE(terminal.ReleaseIfOn({pipeFds[0], pipeFds[1]}));
    EXPECT_FALSE(terminal.Broken());
    ConsoleModel model;
    model.Write("SysOp");
    terminal.Draw(model);
    EXPECT_NE(Drain(master).find("SysOp"), std::string::npos);
}

TEST_F(CallerTerminalRelease, LetsGoOfTheCallersPtyForGood) {
    std::optional<SysopTerminal> terminal;
    terminal.emplace(slave, false);
    Drain(master);
    const int callerOut = dup(slave);  // the same pty under another number, as standard output
    ASSERT_GE(callerOut, 0);
    EXPECT_TRUE(terminal->ReleaseIfOn({pipeFds[0], callerOut}));
    close(callerOut);
    EXPECT_TRUE(terminal->Broken());
    EXPECT_EQ(SlaveModes().c_lflag, cooked.c_lflag) << "the modes it found are back";

    ConsoleModel model;
    model.Write("SysOp");
    terminal->Draw(model);
    terminal->Bell();
    EXPECT_EQ(Drain(master), "") << "nothing of the SysOp's screen reaches the caller";

    // The caller's line sets its own modes; the terminal's end leaves them alone.
    termios raw = SlaveModes();
    raw.c_lflag &= ~(ICANON | ECHO);
    ASSERT_EQ(tcsetattr(slave, TCSANOW, &raw), 0);

    ASSERT_EQ(write(master, "y", 1), 1);
    ASSERT_TRUE(test::WaitReadable(slave, 1000));
    EXPECT_EQ(terminal->ReadAvailable(), "") << "the caller's keys are not taken as the SysOp's";
    EXPECT_FALSE(terminal->ReleaseIfOn({slave})) << "let go once";

    terminal.reset();
    EXPECT_EQ(SlaveModes().c_lflag & (ICANON | ECHO), 0u);
    EXPECT_EQ(Drain(master), "") << "no goodbye sequences either";
    char key = 0;
    EXPECT_EQ(read(slave, &key, 1), 1);
    EXPECT_EQ(key, 'y') << "the key is still there for the caller's line";
}

}  // namespace
}  // namespace zorvane
