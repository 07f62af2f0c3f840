// The real binary with a remote caller on a pty of their own and the SysOp at the node's
// terminal: the SysOp chats with the caller, gives time, switches a flag, and sends the caller
// back to the BBS; the caller's screen comes back after the chat and the BBS gets the changes.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/drop_file_samples.h"
#include "support/remote_session.h"
#include "support/session_limits.h"
#include "support/temp_dir.h"
#include "support/terminal_keys.h"

namespace zorvane {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;
using test::CallerLine;
using test::kEsc;
using test::kF10;
using test::kF3;
using test::kF8;
using test::kFirstScreenLimit;
using test::kStepLimit;
using test::kUp;
using test::PlaceRemoteCaller;
using test::RemoteSession;
using test::WallMinute;

// The SysOp's keys as an xterm sends them.

struct CallerView {
    std::string rows;  // rows 1-23
    int cursorRow = 0;
    int cursorColumn = 0;
};

CallerView ViewOf(RemoteSession& session) {
    CallerView view;
    for (int row = 1; row <= 23; ++row) view.rows += session.CallerRow(row) + "\n";
    view.cursorRow = session.CallerScreen().CursorRow();
    view.cursorColumn = session.CallerScreen().CursorColumn();
    return view;
}

TEST(SysopSeat, ChatGivesTheCallersScreenBackAndTheSysopsChangesReachTheDropFile) {
    TempDir dir;
    PlaceRemoteCaller(dir);
    const int64_t startMinute = WallMinute();
    RemoteSession session(dir, CallerLine::kPty);

    // The caller is reading the instructions, at their page's ENTER prompt.
    ASSERT_TRUE(session.WaitForCallerRow(23, "Would you like instructions?", kFirstScreenLimit))
        << session.CallerScreenText();
    session.CallerTypes("y");
    ASSERT_TRUE(session.WaitForCallerRow(23, "Press (ENTER) to Continue", kStepLimit))
        << session.CallerScreenText();
    session.WaitUntil([] { return false; }, 300ms);  // the rest of the page arrives
    const CallerView before = ViewOf(session);

    session.SysopTypes(kF10);
    ASSERT_TRUE(session.WaitForCallerRow(1, "Sysop CHAT active at ", kStepLimit))
        << session.CallerScreenText();
    ASSERT_TRUE(session.WaitForSysopRow(1, "Sysop CHAT active at ", kStepLimit))
        << session.SysopScreenText();
    session.CallerTypes("hello sysop\r");
    ASSERT_TRUE(session.WaitForCallerRow(3, "hello sysop", kStepLimit))
        << session.CallerScreenText();
    // The caller's line has ended when their cursor starts the next one.
    ASSERT_TRUE(
        session.WaitUntil([&] { return session.CallerScreen().CursorRow() == 4; }, kStepLimit))
        << session.CallerScreenText();
    session.SysopTypes("hi there caller\r");
    ASSERT_TRUE(session.WaitForCallerRow(4, "hi there caller", kStepLimit))
        << session.CallerScreenText();
    EXPECT_EQ(session.CallerScreen().AttributeAt(3, 1), 0x0A) << "the caller's line, bright green";
    EXPECT_EQ(session.CallerScreen().AttributeAt(4, 1), 0x0A) << "the SysOp's line, bright green";
    EXPECT_TRUE(session.WaitForSysopRow(4, "hi there caller", kStepLimit))
        << session.SysopScreenText();

    session.SysopTypes(kEsc);
    ASSERT_TRUE(session.WaitForCallerRow(7, "Sysop CHAT ended at ", kStepLimit))
        << session.CallerScreenText();
    ASSERT_TRUE(session.WaitForCallerRow(23, "Press (ENTER) to Continue", kStepLimit))
        << session.CallerScreenText();
    session.CallerTypes("\r");
    // The rows and the cursor as before the chat (the cursor comes last, once the rows are
    // replayed).
    ASSERT_TRUE(session.WaitUntil(
        [&] {
            const CallerView now = ViewOf(session);
            return now.rows == before.rows && now.cursorRow == before.cursorRow &&
                   now.cursorColumn == before.cursorColumn;
        },
        kStepLimit))
        << "the caller's screen as before the chat, cursor at " << before.cursorRow << ","
        << before.cursorColumn << ":\n"
        << before.rows << "now:\n"
        << session.CallerScreenText();

    // The SysOp gives 15 minutes and switches the printer flag on.
    for (int i = 0; i < 3; ++i) session.SysopTypes(kUp);
    session.SysopTypes(kF3);
    ASSERT_TRUE(session.WaitForSysopRow(25, "F3=Print[Y]", kStepLimit))
        << session.SysopScreenText();
    session.SysopTypes(kF8);
    EXPECT_EQ(session.WaitForExit(kStepLimit), 0) << session.SysopScreenText();
    EXPECT_NE(session.CallerReceived().find("Thank you for using"), std::string::npos);

    const int64_t boundaries = WallMinute() - startMinute;
    const std::string written = dir.Read("door.sys");
    const int minutes = std::stoi(test::LineOf(written, 19));
    EXPECT_LE(minutes, 45 + 15) << written;
    EXPECT_GE(minutes, 45 + 15 - boundaries) << written;
    EXPECT_EQ(test::LineOf(written, 7), "Y") << "the printer flag switched by F3";
}

TEST(SysopSeat, CallerHangingUpInAChatEndsTheDoorAtOnce) {
    TempDir dir;
    PlaceRemoteCaller(dir);
    const int64_t startMinute = WallMinute();
    RemoteSession session(dir, CallerLine::kSocket);
    ASSERT_TRUE(session.WaitForCallerRow(23, "Would you like instructions?", kFirstScreenLimit))
        << session.CallerScreenText();
    session.SysopTypes(kF10);
    ASSERT_TRUE(session.WaitForCallerRow(1, "Sysop CHAT active at ", kStepLimit))
        << session.CallerScreenText();
    session.CallerTypes("gotta go");
    ASSERT_TRUE(session.WaitForCallerRow(3, "gotta go", kStepLimit)) << session.CallerScreenText();

    session.CallerHangsUp();
    EXPECT_EQ(session.WaitForExit(kStepLimit), 0) << session.SysopScreenText();
    EXPECT_LT(session.EndAfterHangUp(), 1000ms);
    EXPECT_EQ(session.SysopRow(10).substr(19, 16), "Carrier lost ...") << session.SysopScreenText();
    const int64_t boundaries = WallMinute() - startMinute;
    const int minutes = std::stoi(test::LineOf(dir.Read("door.sys"), 19));
    EXPECT_LE(minutes, 45);
    EXPECT_GE(minutes, 45 - boundaries);  // the exact give-back is the chat's unit tests'
}

}  // namespace
}  // namespace zorvane
