// The SysOp's shell on the SysOp terminal (one end of a pty).
#include "platform/console/sysop_shell.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>

#include "platform/console/sysop_terminal.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace zorvane {
namespace {

using test::ScopedEnv;

class SysopShellTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0); }
    void TearDown() override {
        close(master);
        close(slave);
    }
    // A stand-in interpreter that notes the terminal's modes and the signal it would get.
    std::string WriteShell(const std::string& body) {
        const std::string path = dir.PathOf("shell.sh");
        dir.Write("shell.sh", "#!/bin/sh\n" + body);
        chmod(path.c_str(), 0755);
        return path;
    }
    TempDir dir;
    int master = -1;
    int slave = -1;
};

TEST_F(SysopShellTest, ShellRunsInNormalModesAndRawModeComesBack) {
    const std::string shell =
        WriteShell("stty -a > '" + dir.PathOf("modes") + "'\nkill -INT $PPID\nexit 3\n");
    ScopedEnv env("SHELL", shell.c_str());
    SysopTerminal terminal(slave, false);
    EXPECT_EQ(RunSysopShell(terminal), 3) << "the door outlives the SysOp's Ctrl-C in the shell";
    const std::string modes = dir.Read("modes");
    EXPECT_NE(modes.find(" icanon"), std::string::npos) << modes;
    EXPECT_EQ(modes.find("-icanon"), std::string::npos) << modes;
    EXPECT_EQ(modes.find("-echo "), std::string::npos) << modes;
    termios now{};
    ASSERT_EQ(tcgetattr(slave, &now), 0);
    EXPECT_FALSE(now.c_lflag & ICANON) << "raw again for the door";
    EXPECT_FALSE(now.c_lflag & ECHO);
}

TEST_F(SysopShellTest, InterpreterFromTheEnvironmentOrTheDefault) {
    {
        ScopedEnv env("SHELL", nullptr);
        EXPECT_EQ(SysopShellPath(), "/bin/sh");
    }
    ScopedEnv env("SHELL", "/no/such/shell");
    SysopTerminal terminal(slave, false);
    EXPECT_EQ(RunSysopShell(terminal), 127);
}

// The call ends while the shell runs (here: once the shell has started, which it says on the
// terminal, the watched descriptor): the shell is hung up, and one that ignores its hang-up is
// killed a second later.
struct EndedShellCase {
    const char* name;
    const char* body;
    int status;
};

class SysopShellCallEnds : public SysopShellTest,
                           public ::testing::WithParamInterface<EndedShellCase> {};

TEST_P(SysopShellCallEnds, HangsTheShellUpAndReturns) {
    const std::string shell = WriteShell(GetParam().body);
    ScopedEnv env("SHELL", shell.c_str());
    SysopTerminal terminal(slave, false);
    std::string shown;  // what reached the terminal (the cleared screen first)
    const CallWatch call{.lineFd = master, .callEnded = [&] {
                             char buffer[256];
                             pollfd said{master, POLLIN, 0};
                             while (poll(&said, 1, 0) > 0) {
                                 const ssize_t n = read(master, buffer, sizeof buffer);
                                 if (n <= 0) break;
                                 shown.append(buffer, static_cast<size_t>(n));
                             }
                             return shown.find("started") != std::string::npos;
                         }};
    const auto started = std::chrono::steady_clock::now();
    const ShellRun run = RunSysopShell(terminal, call);
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_TRUE(run.callEnded);
    EXPECT_EQ(run.status, GetParam().status);
    EXPECT_LT(took, std::chrono::milliseconds(2500)) << "the shell's 30 seconds are not waited for";
    termios now{};
    ASSERT_EQ(tcgetattr(slave, &now), 0);
    EXPECT_FALSE(now.c_lflag & ICANON) << "raw again for the door";
}

INSTANTIATE_TEST_SUITE_P(
    Shells, SysopShellCallEnds,
    ::testing::Values(EndedShellCase{"HearsItsHangUp", "echo started\nexec sleep 30\n",
                                     128 + SIGHUP},
                      EndedShellCase{"IgnoresItsHangUp",
                                     "trap '' HUP\necho started\nexec sleep 30\n", 128 + SIGKILL}),
    [](const ::testing::TestParamInfo<EndedShellCase>& info) {
        return std::string(info.param.name);
    });

}  // namespace
}  // namespace zorvane
