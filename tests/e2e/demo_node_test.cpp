// The demo BBS a SysOp tries first: scripts/demo on a free port, called over telnet as a
// caller would, plays a whole game of Big-3 and ends on the closing screen; once by a scripted
// telnet caller reading its screen through libvterm, once by the stock telnet client on a pty.
// The demo's own terminal is a pty too, where the node's SysOp console is drawn.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/door_texts.h"
#include "support/pty_session.h"
#include "support/quick_waits.h"
#include "support/session_limits.h"
#include "support/telnet_client.h"
#include "support/temp_dir.h"
#include "support/vterm_screen.h"

namespace zorvane {
namespace {

using namespace std::chrono_literals;
using test::kPressEnter;
using test::kSelectionPrompt;
using test::kStepLimit;
using test::kTitleQuestion;

constexpr auto kDemoFirstScreenLimit = 20s;  // the demo starts, the door probes the terminal
constexpr char kClosingScreen[] = "Thanks for playing Zorvane";

// A port on loopback nobody listens on now: bound, read back and let go.
int FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0) close(fd);
        return -1;
    }
    close(fd);
    return ntohs(address.sin_port);
}

bool HaveProgram(const char* path) {
    return access(path, X_OK) == 0;
}

// scripts/demo on `port`, its terminal a pty, ended with its whole process group.
class Demo {
  public:
    Demo(int port, const TempDir& nodes)
        : session_(ZORVANE_DEMO_SCRIPT, {std::to_string(port)}, nodes.path(),
                   test::QuickWaits({{"ZORVANE_DEMO_BINARY", test::kQuickWaitsBinary},
                                     {"ZORVANE_DEMO_NODES", nodes.path()}}),
                   26) {}
    ~Demo() {
        // forkpty made the demo the leader of a process group of its own: socat, the node
        // script and the door are all in it.
        kill(-session_.Pid(), SIGTERM);
        session_.WaitForExit(5s);
    }
    test::PtySession& Sysop() { return session_; }

  private:
    test::PtySession session_;
};

// A telnet caller written for the test: agrees to the door's character mode, reads the
// door's screen through libvterm and answers its cursor position request.
class ScriptedCaller {
  public:
    explicit ScriptedCaller(test::PtySession& demo) : demo_(demo) {}
    ~ScriptedCaller() {
        demo_.ServeAlso(-1, nullptr);
        if (fd_ >= 0) close(fd_);
    }

    // Connects to the demo, which may still be starting.
    bool Connect(int port, std::chrono::milliseconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        while (std::chrono::steady_clock::now() < until) {
            fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
                demo_.ServeAlso(fd_, [this] { Serve(); });
                return true;
            }
            close(fd_);
            fd_ = -1;
            demo_.WaitUntil([] { return false; }, 100ms);  // the demo's screen is read meanwhile
        }
        return false;
    }

    void Types(const std::string& bytes) { Send(bytes); }
    bool WaitForRow(int row, const std::string& text, std::chrono::milliseconds limit) {
        return demo_.WaitUntil([&] { return screen_.RowText(row).find(text) != std::string::npos; },
                               limit);
    }
    bool WaitForHangUp(std::chrono::milliseconds limit) {
        return demo_.WaitUntil([&] { return closed_; }, limit);
    }
    std::string ScreenText() const {
        std::string text;
        for (int row = 1; row <= screen_.Rows(); ++row) text += screen_.RowText(row) + "\n";
        return text;
    }
    const std::string& Received() const { return received_; }
    const std::vector<std::string>& TelnetCommands() const { return telnet_.Commands(); }

  private:
    void Serve() {
        char buffer[65536];
        const ssize_t n = read(fd_, buffer, sizeof buffer);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) return;
            closed_ = true;  // the door has ended the call
            demo_.ServeAlso(-1, nullptr);
            return;
        }
        std::string data;
        std::string answers;
        telnet_.Receive(std::string_view(buffer, static_cast<size_t>(n)), data, answers);
        received_ += data;
        screen_.Feed(data);
        Send(answers + screen_.TakeReplies());
    }
    void Send(const std::string& bytes) {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
            if (n <= 0 && errno != EINTR) return;
            if (n > 0) done += static_cast<size_t>(n);
        }
    }

    test::PtySession& demo_;
    int fd_ = -1;
    bool closed_ = false;
    test::TelnetClient telnet_;
    test::VtermScreen screen_;
    std::string received_;
};

class DemoNode : public testing::Test {
  protected:
    void SetUp() override {
        if (!HaveProgram("/usr/bin/socat")) GTEST_SKIP() << "socat is not installed";
        port = FreePort();
        ASSERT_GT(port, 0);
        demo = std::make_unique<Demo>(port, nodes);
    }
    // The one node folder the call ran in.
    std::string NodeFolder() const {
        const std::vector<std::string> names = nodes.List();
        return names.size() == 1 ? names[0] : "";
    }

    TempDir nodes;
    int port = -1;
    std::unique_ptr<Demo> demo;
};

TEST_F(DemoNode, ATelnetCallerPlaysAWholeGameAndGetsTheClosingScreen) {
    ScriptedCaller caller(demo->Sysop());
    ASSERT_TRUE(caller.Connect(port, 10s)) << "the demo does not listen on " << port;
    ASSERT_TRUE(caller.WaitForRow(23, kTitleQuestion, kDemoFirstScreenLimit))
        << caller.ScreenText();
    ASSERT_FALSE(caller.TelnetCommands().empty());
    EXPECT_EQ(caller.TelnetCommands()[0], "\xFF\xFB\x01") << "the door asks to echo itself";
    EXPECT_TRUE(demo->Sysop().WaitUntil(
        [&] { return demo->Sysop().Row(24).find("Guest Caller") != std::string::npos; },
        kStepLimit))
        << "the node's SysOp console shows the guest\n"
        << demo->Sysop().Row(24);

    caller.Types("n");
    ASSERT_TRUE(caller.WaitForRow(15, kSelectionPrompt, kStepLimit)) << caller.ScreenText();
    caller.Types("3");
    ASSERT_TRUE(caller.WaitForRow(10, "Please enter Pick #1:", kStepLimit)) << caller.ScreenText();
    caller.Types("123");
    ASSERT_TRUE(caller.WaitForRow(14, "Your Big-3 Selections:1 2 3", kStepLimit))
        << caller.ScreenText();
    ASSERT_TRUE(caller.WaitForRow(15, "Are these correct? (Y/n)", kStepLimit))
        << caller.ScreenText();
    caller.Types("y");
    ASSERT_TRUE(caller.WaitForRow(12, kPressEnter, kStepLimit)) << caller.ScreenText();
    caller.Types("\r\n");  // Enter, as a telnet client sends it
    ASSERT_TRUE(caller.WaitForRow(23, kPressEnter, kStepLimit)) << caller.ScreenText();
    caller.Types("\r\n");
    ASSERT_TRUE(caller.WaitForRow(15, kSelectionPrompt, kStepLimit)) << caller.ScreenText();

    caller.Types("e");
    ASSERT_TRUE(caller.WaitForHangUp(kStepLimit)) << "the door ends the call\n"
                                                  << caller.ScreenText();
    EXPECT_NE(caller.Received().find(kClosingScreen), std::string::npos) << caller.ScreenText();
    const std::string node = NodeFolder();
    ASSERT_FALSE(node.empty()) << "one node folder for the one call";
    EXPECT_FALSE(nodes.Exists(node + "/VARNEL.ERR")) << nodes.Read(node + "/VARNEL.ERR");
    // The log holds the caller's character set and no failure.
    if (nodes.Exists(node + "/zorvane.log")) {
        const std::string log = nodes.Read(node + "/zorvane.log");
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_NE(log.find("caller's terminal: "), std::string::npos) << log;
    }
}

TEST_F(DemoNode, TheStockTelnetClientPlaysAWholeGame) {
    if (!HaveProgram("/usr/bin/telnet")) GTEST_SKIP() << "telnet is not installed";
    TempDir home;  // no ~/.telnetrc of the user's
    std::unique_ptr<test::PtySession> telnet;
    // Both terminals are read while one is awaited, so the door never waits on the SysOp's.
    auto waitFor = [&](const std::function<bool()>& done, std::chrono::milliseconds limit) {
        return telnet->WaitUntil(
            [&] {
                demo->Sysop().WaitUntil([] { return false; }, 1ms);
                return done();
            },
            limit);
    };
    auto shows = [&](const std::string& text) {
        for (int row = 1; row <= 25; ++row) {
            if (telnet->Row(row).find(text) != std::string::npos) return true;
        }
        return false;
    };
    auto screen = [&] {
        std::string text;
        for (int row = 1; row <= 25; ++row) text += telnet->Row(row) + "\n";
        return text;
    };
    // telnet gives up on a refused connection, so it is started again until the demo listens.
    bool connected = false;
    for (int attempt = 0; attempt < 50 && !connected; ++attempt) {
        telnet = std::make_unique<test::PtySession>(
            "/usr/bin/telnet", std::vector<std::string>{"127.0.0.1", std::to_string(port)},
            home.path(), std::map<std::string, std::string>{{"HOME", home.path()}});
        telnet->AnswerQueries();
        connected = waitFor([&] { return shows("Escape character is"); }, 2s);
        if (!connected) {
            telnet->WaitForExit(1s);
            demo->Sysop().WaitUntil([] { return false; }, 200ms);
        }
    }
    ASSERT_TRUE(connected) << screen();

    auto expect = [&](int row, const std::string& text, std::chrono::milliseconds limit) {
        return waitFor([&] { return telnet->Row(row).find(text) != std::string::npos; }, limit)
                   ? testing::AssertionSuccess()
                   : testing::AssertionFailure()
                         << "waiting for \"" << text << "\" on row " << row << "\n"
                         << screen();
    };
    ASSERT_TRUE(expect(23, kTitleQuestion, kDemoFirstScreenLimit));
    // The client's terminal reads UTF-8: the door found that without a variable set, and the
    // title's block letters and the menu's box show as such.
    const std::string fullBlocks = "\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588";
    EXPECT_EQ(telnet->Row(3).substr(0, 2 + fullBlocks.size()), "  " + fullBlocks) << screen();
    telnet->Type("n");
    ASSERT_TRUE(expect(15, kSelectionPrompt, kStepLimit));
    EXPECT_EQ(telnet->Row(6).substr(14, 3), "\u250C") << screen();
    EXPECT_EQ(telnet->Row(10).substr(14, 3), "\u251C") << screen();
    telnet->Type("3");
    ASSERT_TRUE(expect(10, "Please enter Pick #1:", kStepLimit));
    telnet->Type("456");
    ASSERT_TRUE(expect(14, "Your Big-3 Selections:4 5 6", kStepLimit));
    telnet->Type("y");
    ASSERT_TRUE(expect(12, kPressEnter, kStepLimit));
    telnet->Type("\r");  // the Enter key; the client sends it on as telnet's CR LF or CR NUL
    ASSERT_TRUE(expect(23, kPressEnter, kStepLimit));
    telnet->Type("\r");
    ASSERT_TRUE(expect(15, kSelectionPrompt, kStepLimit));
    telnet->Type("e");
    EXPECT_TRUE(waitFor([&] { return shows(kClosingScreen); }, kStepLimit)) << screen();
    EXPECT_TRUE(waitFor([&] { return shows("Connection closed by foreign host"); }, kStepLimit))
        << "the door ends the call and telnet says so\n"
        << screen();
    EXPECT_NE(telnet->WaitForExit(5s), -1) << "telnet ends with the call";
}

}  // namespace
}  // namespace zorvane
