// The real binary run the way today's BBS packages run a native door: the caller's stream on
// standard input and output, no terminal of its own for the SysOp.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "support/drop_file_samples.h"
#include "support/quick_waits.h"
#include "support/temp_dir.h"

namespace zorvane {
namespace {

using namespace std::chrono;

constexpr char kConfiguration[] = "door.sys\r\nThe Board\r\nSam\r\nSysop\r\n";
constexpr char kNoAnsi[] = "Zorvane requires ANSI or RIP to run properly.";
// The door first waits about 5 seconds for answers to its RIP and ANSI probes.
constexpr seconds kAnswerLimit{15};

// Reads from `fd` until `wanted` has arrived, the other side closes, or the time is up.
std::string ReadUntil(int fd, const std::string& wanted, milliseconds limit) {
    std::string got;
    const auto until = steady_clock::now() + limit;
    while (got.find(wanted) == std::string::npos && steady_clock::now() < until) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0) continue;
        char buffer[1024];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        got.append(buffer, static_cast<size_t>(n));
    }
    return got;
}

int WaitForExit(pid_t pid, milliseconds limit) {
    const auto until = steady_clock::now() + limit;
    while (steady_clock::now() < until) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        poll(nullptr, 0, 10);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

[[noreturn]] void ExecDoor(const std::string& dir) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    // The test build, its pauses shortened: these sessions only sit through them.
    for (const auto& [name, value] : test::QuickWaits()) setenv(name.c_str(), value.c_str(), 1);
    execl(ZORVANE_QUICK_WAITS_BINARY, ZORVANE_QUICK_WAITS_BINARY, "zorvane.cfg", "/FD",
          static_cast<char*>(nullptr));
    _exit(127);
}

TEST(BbsStream, CallerOnASocketGetsTheDoorsTextAndTheDoorEnds) {
    TempDir dir;
    dir.Write("zorvane.cfg", kConfiguration);
    dir.Write("door.sys", test::RemoteCallerDoorSys());
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        setsid();  // no controlling terminal: the SysOp's console is headless
        dup2(pair[1], 0);
        dup2(pair[1], 1);
        close(pair[0]);
        close(pair[1]);
        ExecDoor(dir.path());
    }
    close(pair[1]);
    const std::string got = ReadUntil(pair[0], kNoAnsi, kAnswerLimit);
    EXPECT_NE(got.find(kNoAnsi), std::string::npos) << got;
    EXPECT_EQ(WaitForExit(pid, seconds(5)), 0);
    close(pair[0]);
    EXPECT_FALSE(dir.Exists("VARNEL.ERR"));
    const std::string written = dir.Read("door.sys");
    EXPECT_EQ(test::LineCount(written), 52);
    EXPECT_EQ(test::LineOf(written, 17), "12-20-26") << "the drop file was written back";
    const std::string original = test::RemoteCallerDoorSys();
    EXPECT_EQ(
        test::WithLine(test::WithLine(written, 17, "12/20/26"), 19, test::LineOf(original, 19)),
        original)
        << "every line but the date and the minutes as the BBS wrote it";
}

TEST(BbsStream, CookedPtyIsRawWhileTheDoorRunsAndCookedAfter) {
    TempDir dir;
    dir.Write("zorvane.cfg", kConfiguration);
    dir.Write("door.sys", test::RemoteCallerDoorSys());
    int master = -1;
    winsize size{25, 80, 0, 0};
    const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    ASSERT_GE(pid, 0);
    if (pid == 0) ExecDoor(dir.path());
    // The pty is the door's controlling terminal and its caller's line at once: the text comes
    // to the caller as sent, without the cooked mode's LF to CR LF mapping.
    // A caller without ANSI gets the text alone, then the line end.
    const std::string line = std::string(kNoAnsi) + "\r\n";
    const std::string got = ReadUntil(master, line, kAnswerLimit);
    EXPECT_NE(got.find(line), std::string::npos) << "the line end went through unmapped: " << got;
    EXPECT_EQ(WaitForExit(pid, seconds(5)), 0);
    termios modes{};
    ASSERT_EQ(tcgetattr(master, &modes), 0);
    EXPECT_TRUE(modes.c_lflag & ICANON);
    EXPECT_TRUE(modes.c_lflag & ECHO);
    EXPECT_TRUE(modes.c_oflag & OPOST);
    close(master);
}

}  // namespace
}  // namespace zorvane
