// The real program with a menu screen that moves the cursor to rows 24 and 25: the caller gets
// the screen as it is, and the SysOp's terminal keeps the status rows there.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/remote_session.h"
#include "support/samples_dir.h"
#include "support/temp_dir.h"

namespace zorvane {
namespace {

using namespace std::chrono_literals;

TEST(ScreenFileStatusRows, MovesToTheStatusRowsReachTheCallerButNotTheSysopsRows) {
    TempDir dir;
    test::PlaceRemoteCaller(dir);
    const std::string moves = "\x1b[24;1HFILE ON ROW 24\x1b[25;1HFILE ON ROW 25";
    dir.Write("MM.ans", test::SampleFile("MM.ans") + moves);
    test::RemoteSession session(dir, test::CallerLine::kPty);

    ASSERT_TRUE(session.WaitForCallerRow(23, "Would you like instructions?", 15s))
        << session.CallerScreenText();
    ASSERT_TRUE(session.WaitForSysopRow(24, "Ann Lindqvist", 10s)) << session.SysopScreenText();
    session.CallerTypes("n");
    ASSERT_TRUE(session.WaitForCallerRow(15, "Your Selection:", 10s)) << session.CallerScreenText();
    ASSERT_TRUE(session.WaitForSysopRow(15, "Your Selection:", 10s)) << session.SysopScreenText();
    // The SysOp's screen is drawn from the top: its row 23 can come in after row 15's prompt.
    EXPECT_TRUE(session.WaitForSysopRow(23, "FILE ON ROW 25", 10s))
        << "the file's text kept to row 23: " << session.SysopScreenText();

    EXPECT_NE(session.CallerReceived().find(moves), std::string::npos) << "the file as it is";
    EXPECT_NE(session.CallerRow(24).find("FILE ON ROW 24"), std::string::npos)
        << session.CallerScreenText();
    EXPECT_NE(session.CallerRow(25).find("FILE ON ROW 25"), std::string::npos)
        << session.CallerScreenText();
    // The status rows still show the caller and the key help, nothing of the file.
    EXPECT_NE(session.SysopRow(24).find("2 (28800E) Ann Lindqvist"), std::string::npos)
        << session.SysopScreenText();
    EXPECT_NE(session.SysopRow(25).find("HOME=Help"), std::string::npos)
        << session.SysopScreenText();
    for (int row : {24, 25}) {
        EXPECT_EQ(session.SysopRow(row).find("FILE ON ROW"), std::string::npos)
            << session.SysopScreenText();
    }
}

}  // namespace
}  // namespace zorvane
