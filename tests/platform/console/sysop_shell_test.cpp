// The SysOp's shell on the SysOp terminal (one end of a pty).
#include "platform/console/sysop_shell.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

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

}  // namespace
}  // namespace zorvane
