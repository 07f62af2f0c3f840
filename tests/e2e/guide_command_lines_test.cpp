// The command lines the SysOp's guide gives for WWIV and ENiGMA½, read from docs/sysop.md and
// started as those BBSes start them: WWIV's chain through /bin/bash -c in the BBS's root folder
// with its lower-case, LF-ended door.sys; ENiGMA½'s `io: stdio` entry in its `cwd`; and its
// `io: socket` entry through the samples' wrapper, which must connect to a TCP port standing in
// for ENiGMA½'s {srvPort}. Each must reach the title with the screens found in the door's
// folder, and leave nothing in the folder it was started from.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/door_texts.h"
#include "support/drop_file_samples.h"
#include "support/pty_session.h"
#include "support/telnet_client.h"
#include "support/temp_dir.h"
#include "support/vterm_screen.h"

namespace zorvane {
namespace {

using namespace std::chrono_literals;
using test::kTitleQuestion;

constexpr auto kTitleLimit = 15s;
constexpr char kGuideFolder[] = "/bbs/doors/zorvane";  // the door's folder as the guide writes it

std::string Guide() {
    std::ifstream in(ZORVANE_GUIDE);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The guide's line holding `needle`, without its indentation; fails the test when there is none.
std::string GuideLine(const std::string& needle) {
    std::istringstream lines(Guide());
    for (std::string line; std::getline(lines, line);) {
        if (line.find(needle) != std::string::npos) return line.substr(line.find_first_not_of(' '));
    }
    ADD_FAILURE() << "the guide has no line with " << needle;
    return "";
}

std::string Replaced(std::string text, const std::string& what, const std::string& with) {
    for (size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size())) {
        text.replace(at, what.size(), with);
    }
    return text;
}

// The quoted words of an HJSON list: `args: [ "a", "b" ]` gives a, b.
std::vector<std::string> QuotedWords(const std::string& line) {
    std::vector<std::string> words;
    for (size_t open = line.find('"'); open != std::string::npos; open = line.find('"', open + 1)) {
        const size_t close = line.find('"', open + 1);
        words.push_back(line.substr(open + 1, close - open - 1));
        open = close;
    }
    return words;
}

// A remote caller's DOOR.SYS on node 1 (line 4), where the BBS runs node 1's command line.
std::string DoorSysOfNode1() {
    return test::WithLine(test::RemoteCallerDoorSys(), 4, "1");
}

// The value after "name: " on the guide's line.
std::string Value(const std::string& line) {
    return line.substr(line.find(": ") + 2);
}

bool SeenAnywhere(const test::VtermScreen& screen, const std::string& text) {
    for (int row = 1; row <= screen.Rows(); ++row) {
        if (screen.RowText(row).find(text) != std::string::npos) return true;
    }
    return false;
}

std::string ScreenText(const test::VtermScreen& screen) {
    std::string text;
    for (int row = 1; row <= screen.Rows(); ++row) text += screen.RowText(row) + "\n";
    return text;
}

// A door's folder from the samples, and the program on a PATH of its own as `zorvane`, the way
// an installed door is found.
class GuideCommandLine : public testing::Test {
  protected:
    void SetUp() override {
        // Copied as `cp` does, so the wrapper stays executable.
        std::filesystem::create_directories(dir.PathOf("door"));
        for (const auto& sample : std::filesystem::directory_iterator(ZORVANE_SAMPLES)) {
            std::filesystem::copy_file(sample.path(),
                                       dir.PathOf("door/" + sample.path().filename().string()));
        }
        std::filesystem::create_directories(dir.PathOf("bin"));
        std::filesystem::create_symlink(ZORVANE_BINARY, dir.PathOf("bin/zorvane"));
        std::filesystem::create_directories(dir.PathOf("started-in"));
    }
    std::string DoorFolder() const { return dir.PathOf("door"); }
    std::string Path() const { return dir.PathOf("bin") + ":/usr/bin:/bin"; }
    // The guide's command with its folder put in this test's place.
    std::string InPlace(const std::string& text) const {
        return Replaced(text, kGuideFolder, DoorFolder());
    }
    void ExpectNothingLeftIn(const std::string& folder) const {
        EXPECT_EQ(dir.List(folder), std::vector<std::string>{})
            << "the door wrote where it was started, not in its folder";
    }
    void ExpectTheDoorsFolderServedTheCall(const test::VtermScreen& screen) const {
        EXPECT_FALSE(SeenAnywhere(screen, "File not found!")) << ScreenText(screen);
        EXPECT_TRUE(dir.Exists("door/seats/node1")) << "the node's seat is in the door's folder";
    }

    TempDir dir;
};

TEST_F(GuideCommandLine, WwivChainRunThroughBashInTheBbsRootFindsTheDoorsFolder) {
    const std::string line = GuideLine("&& zorvane node%N.cfg /FD");
    ASSERT_EQ(line.rfind("cd /bbs/doors/zorvane && ", 0), 0u) << line;
    // WWIV's drop file: <bbs>/e/<node>/temp/door.sys, lower case, LF line ends.
    dir.Write("started-in/e/1/temp/door.sys", Replaced(DoorSysOfNode1(), "\r\n", "\n"));
    dir.Write("door/node1.cfg", test::WithLine(dir.Read("door/zorvane.cfg"), 1,
                                               dir.PathOf("started-in/e/1/temp/door.sys")));

    test::PtySession wwiv("/bin/bash", {"-c", Replaced(InPlace(line), "%N", "1")},
                          dir.PathOf("started-in"), {{"PATH", Path()}});
    wwiv.AnswerQueries();
    ASSERT_TRUE(wwiv.WaitForRowContaining(23, kTitleQuestion, kTitleLimit))
        << ScreenText(wwiv.Screen());
    ExpectTheDoorsFolderServedTheCall(wwiv.Screen());
    std::filesystem::remove_all(dir.PathOf("started-in/e"));
    ExpectNothingLeftIn("started-in");
}

TEST_F(GuideCommandLine, EnigmaStdioEntryRunsInItsCwd) {
    const std::vector<std::string> args =
        QuotedWords(GuideLine("args: [ \"PCBNODE={node}\", \"zorvane\""));
    ASSERT_EQ(Value(GuideLine("cmd: /usr/bin/env")), "/usr/bin/env");
    const std::string cwd = InPlace(Value(GuideLine("cwd: /bbs/doors/zorvane")));
    ASSERT_EQ(cwd, DoorFolder());
    // Line 1 of zorvane.cfg as the guide gives it, ENiGMA½'s install put here.
    const std::string dropPath =
        Replaced(Value(GuideLine("line 1 of `zorvane.cfg` is `/opt/enigma-bbs/drop/")), "`", "");
    ASSERT_NE(dropPath.find("/opt/enigma-bbs/drop/node%PCBNODE%/DOOR.SYS"), std::string::npos);
    dir.Write("enigma/drop/node1/DOOR.SYS", DoorSysOfNode1());
    dir.Write("door/zorvane.cfg", test::WithLine(dir.Read("door/zorvane.cfg"), 1,
                                                 dir.PathOf("enigma/drop/node%PCBNODE%/DOOR.SYS")));

    std::vector<std::string> arguments;
    for (const std::string& word : args) arguments.push_back(Replaced(word, "{node}", "1"));
    test::PtySession enigma("/usr/bin/env", arguments, cwd, {{"PATH", Path()}});
    enigma.AnswerQueries();
    ASSERT_TRUE(enigma.WaitForRowContaining(23, kTitleQuestion, kTitleLimit))
        << ScreenText(enigma.Screen());
    ExpectTheDoorsFolderServedTheCall(enigma.Screen());
}

// ENiGMA½'s side of `io: socket`: a listener on a loopback port the door connects to, and the
// caller's terminal behind it (telnet taken out, screen read through libvterm).
class SrvPort {
  public:
    SrvPort() {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            listen(listener_, 1) == 0 &&
            getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            port_ = ntohs(address.sin_port);
        }
    }
    ~SrvPort() {
        if (door_ >= 0) close(door_);
        close(listener_);
    }
    int Port() const { return port_; }
    // Waits for the door to connect, serving the door's console meanwhile.
    bool Accept(test::PtySession& door, std::chrono::milliseconds limit) {
        door.ServeAlso(listener_,
                       [this] { door_ = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC); });
        const bool connected = door.WaitUntil([this] { return door_ >= 0; }, limit);
        door.ServeAlso(connected ? door_ : -1, [this] { Serve(); });
        return connected;
    }
    const test::VtermScreen& Screen() const { return screen_; }

  private:
    void Serve() {
        char buffer[65536];
        const ssize_t n = read(door_, buffer, sizeof buffer);
        if (n <= 0) return;
        std::string data;
        std::string answers;
        telnet_.Receive(std::string_view(buffer, static_cast<size_t>(n)), data, answers);
        screen_.Feed(data);
        const std::string reply = answers + screen_.TakeReplies();
        if (!reply.empty() && write(door_, reply.data(), reply.size()) < 0) ADD_FAILURE() << errno;
    }

    int listener_ = -1;
    int door_ = -1;
    int port_ = 0;
    test::TelnetClient telnet_;
    test::VtermScreen screen_;
};

TEST_F(GuideCommandLine, EnigmaSocketEntryConnectsThroughTheWrapperToSrvPort) {
    const std::vector<std::string> args =
        QuotedWords(GuideLine("enigma-socket-door.sh\", \"{srvPort}\""));
    ASSERT_GE(args.size(), 3u);
    ASSERT_TRUE(dir.Exists("door/enigma-socket-door.sh")) << "the wrapper is among the samples";
    dir.Write("enigma/drop/node1/DOOR.SYS", DoorSysOfNode1());
    dir.Write("door/zorvane.cfg", test::WithLine(dir.Read("door/zorvane.cfg"), 1,
                                                 dir.PathOf("enigma/drop/node%PCBNODE%/DOOR.SYS")));
    SrvPort srvPort;
    ASSERT_GT(srvPort.Port(), 0);

    std::vector<std::string> arguments;
    for (const std::string& word : args) {
        arguments.push_back(Replaced(Replaced(InPlace(word), "{node}", "1"), "{srvPort}",
                                     std::to_string(srvPort.Port())));
    }
    test::PtySession enigma("/usr/bin/env", arguments, DoorFolder(), {{"PATH", Path()}});
    ASSERT_TRUE(srvPort.Accept(enigma, 10s)) << "the wrapper did not connect\n"
                                             << ScreenText(enigma.Screen());
    ASSERT_TRUE(enigma.WaitUntil(
        [&] { return srvPort.Screen().RowText(23).find(kTitleQuestion) != std::string::npos; },
        kTitleLimit))
        << ScreenText(srvPort.Screen());
    ExpectTheDoorsFolderServedTheCall(srvPort.Screen());
}

TEST(GuideWrapper, EnigmaSocketWrapperWithNobodyListeningEndsAsAnUnopenableLine) {
    TempDir dir;
    test::PtySession wrapper(
        "/bin/bash",
        {std::string(ZORVANE_SAMPLES) + "/enigma-socket-door.sh", "1", "zorvane.cfg", "/FD"},
        dir.path());
    EXPECT_EQ(wrapper.WaitForExit(5s), 5);
    EXPECT_FALSE(dir.Exists("zorvane.log")) << "no door started";
}

}  // namespace
}  // namespace zorvane
