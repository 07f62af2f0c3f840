// The real binary started by a BBS with a drop file that names no port (line 1 COM0:): a
// session at the SysOp's console, played on the bundled samples through a pty and read back
// through libvterm. On E the drop file the BBS handed over is rewritten with the minutes left
// and every other line as it was; a USERINFO.DAT session rewrites USERINFO.DAT only.
#include <gtest/gtest.h>

#include <chrono>

#include "support/drop_file_samples.h"
#include "support/local_game.h"
#include "support/pty_session.h"
#include "support/quick_waits.h"
#include "support/samples_dir.h"
#include "support/temp_dir.h"

namespace zorvane {
namespace {

using namespace std::chrono_literals;
using test::PlayedGame;
using test::ScreenText;
using test::WithLine;

// Declines the instructions, plays one Big-3 game, leaves with E; returns the minutes the
// selection prompt showed before the play and what the play was.
std::pair<int, PlayedGame> PlayOnceAndLeave(test::PtySession& session) {
    EXPECT_TRUE(session.WaitForRowContaining(23, "Would you like instructions? (y/N)", 10s))
        << ScreenText(session);
    session.Type("n");
    EXPECT_TRUE(test::WaitForSelectionPrompt(session)) << ScreenText(session);
    const int before = test::MinutesInSelectionPrompt(session);
    const PlayedGame played = test::PlayBig3(session, "Ann");
    session.Type("e");
    EXPECT_EQ(session.WaitForExit(15s), 0) << ScreenText(session);
    EXPECT_TRUE(test::ScreenContains(session, "Thank you for using Zorvane"))
        << ScreenText(session);
    EXPECT_TRUE(test::ScreenContains(session, "Please wait while Zorvane Test BBS reloads."))
        << ScreenText(session);
    EXPECT_TRUE(session.TerminalInNormalMode());
    return {before, played};
}

// The minutes written back: those at entry less the charge of 2, a NearMatch's 5 back, and
// at most one minute boundary passed during the visit.
void ExpectMinutesWrittenBack(const std::string& written, int atEntry, const PlayedGame& played) {
    const int expected = atEntry - 2 + (played.outcome == PlayedGame::Outcome::kNearMatch ? 5 : 0);
    const int minutes = std::stoi(written);
    EXPECT_TRUE(minutes == expected || minutes == expected - 1)
        << "drawn " << played.drawn << ": " << written << " written back";
}

TEST(DropFileSession, DoorSysWithoutAPortIsPlayedAtTheConsoleAndWrittenBack) {
    TempDir dir;
    const std::string doorSys = WithLine(test::RemoteCallerDoorSys(), 1, "COM0:");
    dir.Write("node1/DOOR.SYS", doorSys);
    test::PlaceSamples(dir, "node1\\door.sys");

    test::PtySession session(test::kQuickWaitsBinary, {"zorvane.cfg"}, dir.path(),
                             test::QuickWaits());
    const auto [before, played] = PlayOnceAndLeave(session);
    EXPECT_EQ(before, 45) << "the drop file's minutes";

    const std::string written = dir.Read("node1/DOOR.SYS");
    ExpectMinutesWrittenBack(test::LineOf(written, 19), 45, played);
    // Every other line as the BBS wrote it (its date with slashes comes back with dashes).
    EXPECT_EQ(written, WithLine(WithLine(doorSys, 17, "12-20-26"), 19, test::LineOf(written, 19)));
    EXPECT_FALSE(dir.Exists("VARNEL.ERR"));
}

TEST(DropFileSession, UserInfoSessionRewritesOnlyUserInfo) {
    TempDir dir;
    const std::string doorSys = WithLine(test::RemoteCallerDoorSys(), 1, "COM0:");
    const std::string userInfo =
        WithLine(test::DropFileFixture("user_info/USERINFO.DAT"), 2, "LOCAL");
    dir.Write("wc/DOOR.SYS", doorSys);
    dir.Write("wc/USERINFO.DAT", userInfo);
    test::PlaceSamples(dir, "wc\\userinfo.dat");

    test::PtySession session(test::kQuickWaitsBinary, {"zorvane.cfg"}, dir.path(),
                             test::QuickWaits());
    const auto [before, played] = PlayOnceAndLeave(session);
    EXPECT_EQ(before, 40) << "USERINFO.DAT's minutes";

    EXPECT_EQ(dir.Read("wc/DOOR.SYS"), doorSys) << "the DOOR.SYS beside it is the BBS's";
    const std::string written = dir.Read("wc/USERINFO.DAT");
    ExpectMinutesWrittenBack(test::LineOf(written, 8), 40, played);
    EXPECT_EQ(written, WithLine(WithLine(userInfo, 8, test::LineOf(written, 8)), 19,
                                test::LineOf(written, 19)));
    EXPECT_EQ(test::LineOf(written, 19), "12/20/26") << "the last line without its blanks";
    EXPECT_FALSE(dir.Exists("VARNEL.ERR"));
}

}  // namespace
}  // namespace zorvane
