// The real binary serving a caller whose terminal reads and types UTF-8 (/UTF8 on the command
// line, or ZORVANE_CHARSET=utf-8): the caller's screen, read through a UTF-8 terminal emulator,
// shows the screens' box and block characters as the SysOp's console shows them, and what the
// caller types in UTF-8 reaches the door as CP437.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "support/remote_session.h"
#include "support/temp_dir.h"

namespace zorvane {
namespace {

using namespace std::chrono_literals;
using test::CallerLine;
using test::DoorStart;
using test::RemoteSession;

constexpr auto kFirstScreenLimit = 15s;
constexpr auto kStepLimit = 10s;
constexpr char kTitleQuestion[] = "Would you like instructions? (y/N)";
constexpr char kSelectionPrompt[] = "minutes left) Your Selection:";

std::string Repeated(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

const std::string kFullBlock = "\u2588";
const std::string kLightHorizontal = "\u2500";
const std::string kDoubleHorizontal = "\u2550";

// The caller's rows 1 to 23 as the SysOp's console shows them: the console draws its CP437
// model in UTF-8 too, so the two agree cell for cell.
bool CallerSeesWhatTheSysopSees(const RemoteSession& session) {
    for (int row = 1; row <= 23; ++row) {
        if (session.CallerRow(row) != session.SysopRow(row)) return false;
    }
    return true;
}

void ExpectTitle(RemoteSession& session) {
    ASSERT_TRUE(session.WaitForCallerRow(23, kTitleQuestion, kFirstScreenLimit))
        << session.CallerScreenText();
    EXPECT_EQ(session.CallerRow(3).substr(0, 2 + 3 * 10), "  " + Repeated(kFullBlock, 10))
        << session.CallerScreenText();
    EXPECT_EQ(session.CallerRow(10).substr(0, 22 + 3 * 35),
              std::string(22, ' ') + Repeated(kLightHorizontal, 35));
    EXPECT_EQ(session.CallerRow(18).substr(0, 2 + 3 * 30), "  " + Repeated(kDoubleHorizontal, 30));
    EXPECT_TRUE(session.WaitUntil([&] { return CallerSeesWhatTheSysopSees(session); }, kStepLimit))
        << "caller:\n"
        << session.CallerScreenText() << "SysOp:\n"
        << session.SysopScreenText();
}

TEST(Utf8Caller, SeesTheScreensInUtf8AndTypesInUtf8) {
    TempDir dir;
    test::PlaceRemoteCaller(dir);
    RemoteSession session(dir, CallerLine::kSocket, DoorStart{{"/UTF8"}, {}});
    ExpectTitle(session);
    EXPECT_EQ(session.CallerReceived().find('\xDB'), std::string::npos) << "no raw CP437 left";

    // é, in two pieces: CP437 0x82, a character the door never takes as an answer.
    session.CallerTypes("\xC3");
    session.CallerTypes("\xA9");
    session.WaitUntil([] { return false; }, 600ms);
    EXPECT_NE(session.CallerRow(23).find(kTitleQuestion), std::string::npos)
        << "é is no answer\n"
        << session.CallerScreenText();
    // The euro sign, which CP437 lacks, arrives as "?": an answer, and not "y".
    session.CallerTypes("\xE2\x82\xAC");
    ASSERT_TRUE(session.WaitForCallerRow(15, kSelectionPrompt, kStepLimit))
        << session.CallerScreenText();

    // The selection screen's box.
    EXPECT_EQ(session.CallerRow(6).substr(0, 14 + 3 * 52),
              std::string(14, ' ') + "\u250C" + Repeated(kLightHorizontal, 50) + "\u2510");
    EXPECT_EQ(session.CallerRow(7).substr(0, 14 + 3 + 7), std::string(14, ' ') + "\u2502  [3]  ");
    EXPECT_EQ(session.CallerRow(10).substr(0, 14 + 3), std::string(14, ' ') + "\u251C");
    EXPECT_TRUE(session.WaitUntil([&] { return CallerSeesWhatTheSysopSees(session); }, kStepLimit))
        << "caller:\n"
        << session.CallerScreenText() << "SysOp:\n"
        << session.SysopScreenText();

    session.CallerTypes("e");
    EXPECT_EQ(session.WaitForExit(kStepLimit), 0) << session.CallerScreenText();
}

TEST(Utf8Caller, ChosenByTheEnvironmentOnATelnetLine) {
    TempDir dir;
    test::PlaceRemoteCaller(dir);
    RemoteSession session(dir, CallerLine::kTcp, DoorStart{{}, {{"ZORVANE_CHARSET", "UTF-8"}}});
    ExpectTitle(session);
    session.CallerTypes("n");
    ASSERT_TRUE(session.WaitForCallerRow(15, kSelectionPrompt, kStepLimit))
        << session.CallerScreenText();
    session.CallerTypes("e");
    EXPECT_EQ(session.WaitForExit(kStepLimit), 0) << session.CallerScreenText();
}

}  // namespace
}  // namespace zorvane
