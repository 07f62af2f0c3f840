// A door folder the BBS's user cannot write (a SysOp who followed the guide as root): the real
// binary, run as an ordinary user on a root-owned folder, refuses the call before the caller is
// sent a byte, and its message reaches a person. Where standard error is the caller's line and
// zorvane.log cannot be written, that is the system log: the door runs in a mount namespace of
// its own whose /dev/log is a datagram socket this test reads.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "platform/os/exit_status.h"
#include "support/remote_session.h"
#include "support/temp_dir.h"
#include "support/unix_address.h"

namespace zorvane {
namespace {

using namespace std::chrono_literals;

// The door, started as nobody inside a private mount namespace whose /dev is a copy holding
// the few devices a door opens, and /dev/log the socket `logSocket`.
std::string DoorWithFakeSystemLog(const TempDir& tools, const std::string& logSocket) {
    if (geteuid() != 0 || access("/usr/bin/setpriv", X_OK) != 0 ||
        access("/usr/bin/unshare", X_OK) != 0 || system("unshare --mount true 2>/dev/null") != 0) {
        return "";
    }
    const std::string realDev = tools.PathOf("real-dev");
    mkdir(realDev.c_str(), 0755);
    tools.Write(
        "door",
        "#!/bin/sh\n"
        "exec /usr/bin/unshare --mount --propagation private /bin/sh -e -c '\n"
        "  real=\"$1\"; sock=\"$2\"; shift 2\n"
        "  mount --rbind /dev \"$real\"\n"
        "  mount -t tmpfs -o mode=0755 none /dev\n"
        "  for n in null zero full random urandom tty ptmx; do\n"
        "    touch \"/dev/$n\"; mount --bind \"$real/$n\" \"/dev/$n\"\n"
        "  done\n"
        "  mkdir /dev/pts; mount --rbind \"$real/pts\" /dev/pts\n"
        "  ln -s /proc/self/fd /dev/fd\n"
        "  touch /dev/log; mount --bind \"$sock\" /dev/log\n"
        "  exec /usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups '" ZORVANE_BINARY
        "' \"$@\"\n"
        "' sh '" +
            realDev + "' '" + logSocket + "' \"$@\"\n");
    chmod(tools.PathOf("door").c_str(), 0755);
    return tools.PathOf("door");
}

// A datagram socket standing in for the system logger.
class FakeSystemLog {
  public:
    explicit FakeSystemLog(const std::string& path) : path_(path) {
        fd_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        const sockaddr_un address = test::UnixAddress(path);
        bound_ = bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                 chmod(path.c_str(), 0666) == 0;
    }
    ~FakeSystemLog() { close(fd_); }
    bool Bound() const { return bound_; }

    // Every message sent so far.
    std::vector<std::string> Messages() {
        char buffer[8192];
        for (ssize_t n; (n = recv(fd_, buffer, sizeof buffer, 0)) > 0;) {
            messages_.emplace_back(buffer, static_cast<size_t>(n));
        }
        return messages_;
    }

  private:
    std::string path_;
    int fd_ = -1;
    bool bound_ = false;
    std::vector<std::string> messages_;
};

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

class UnwritableFolder : public testing::TestWithParam<test::ErrorStream> {
  protected:
    void SetUp() override {
        chmod(tools.path().c_str(), 0755);
        binary = DoorWithFakeSystemLog(tools, tools.PathOf("log.sock"));
        if (binary.empty()) GTEST_SKIP() << "needs root, setpriv and a private mount namespace";
        ASSERT_TRUE(systemLog.Bound());
        // The guide followed as root: the folder and its files are root's, readable by all.
        test::PlaceRemoteCaller(dir);
        chmod(dir.path().c_str(), 0755);
        doorSys = dir.Read("door.sys");
    }

    TempDir dir;
    TempDir tools;
    std::string binary;
    FakeSystemLog systemLog{tools.PathOf("log.sock")};
    std::string doorSys;
};

TEST_P(UnwritableFolder, IsRefusedBeforeTheTitleAndToldWhereAPersonReadsIt) {
    const test::ErrorStream errors = GetParam();
    test::DoorStart start;
    start.binary = binary;
    start.extraArguments = {"/FD"};
    start.standardError = errors;
    if (errors == test::ErrorStream::kFile) start.errorFile = tools.PathOf("stderr.txt");
    test::RemoteSession session(dir, test::CallerLine::kPty, test::CallerHandover::kStandardStreams,
                                start);
    const std::string refusal =
        "error 70 (Permission denied) at location 11: cannot write the "
        "door's folder " +
        dir.path() +
        ": Permission denied (owned by root, mode 0755; the door runs "
        "as nobody)";
    const std::string logNote = "cannot write zorvane.log: zorvane.log: Permission denied";
    EXPECT_TRUE(session.WaitUntil(
        [&] {
            return session.SysopScreenText().find("error 70 (Permission denied) at location 11") !=
                   std::string::npos;
        },
        10s))
        << session.SysopScreenText();
    session.SysopTypes("x");  // a local key cuts the banner's wait short
    EXPECT_EQ(session.WaitForExit(10s), exitstatus::kCannotWrite) << session.SysopScreenText();

    EXPECT_EQ(session.CallerReceived(), "") << "refused before the caller is sent anything";
    EXPECT_EQ(dir.Read("door.sys"), doorSys) << "nothing written back";
    EXPECT_FALSE(dir.Exists("zorvane.log"));
    EXPECT_FALSE(dir.Exists("seats"));

    const std::vector<std::string> sent = systemLog.Messages();
    if (errors == test::ErrorStream::kFile) {
        // Standard error reaches the SysOp: the notes go there, the system log stays quiet.
        const std::string told = tools.Read("stderr.txt");
        EXPECT_NE(told.find("zorvane: " + refusal + "\n"), std::string::npos) << told;
        EXPECT_NE(told.find("zorvane: " + logNote + "\n"), std::string::npos) << told;
        EXPECT_TRUE(sent.empty()) << Joined(sent);
        return;
    }
    // The caller's line is standard error: only the system log can take the message, as an
    // error of the user facility (priority 8 + 3) from zorvane with its process id.
    ASSERT_GE(sent.size(), 2u) << Joined(sent);
    EXPECT_EQ(sent[0].rfind("<11>", 0), 0u) << sent[0];
    EXPECT_NE(sent[0].find(" zorvane["), std::string::npos) << sent[0];
    EXPECT_NE(sent[0].find("]: node 2: " + refusal), std::string::npos) << sent[0];
    EXPECT_NE(Joined(sent).find(logNote), std::string::npos) << Joined(sent);
    EXPECT_EQ(session.CallerReceived().find("zorvane: "), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(StandardError, UnwritableFolder,
                         testing::Values(test::ErrorStream::kCallerLine, test::ErrorStream::kFile),
                         [](const testing::TestParamInfo<test::ErrorStream>& info) {
                             return info.param == test::ErrorStream::kFile ? "AFile"
                                                                           : "TheCallersLine";
                         });

}  // namespace
}  // namespace zorvane
