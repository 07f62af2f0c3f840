// The real binary serving a caller whose terminal reads and types UTF-8 (/UTF8 on the command
// line, or ZORVANE_CHARSET=utf-8): the caller's screen, read through a UTF-8 terminal emulator,
// shows the screens' box and block characters as the SysOp's console shows them, and what the
// caller types in UTF-8 reaches the door as CP437.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "platform/line/utf8_codec.h"
#include "support/door_texts.h"
#include "support/remote_session.h"
#include "support/session_limits.h"
#include "support/temp_dir.h"

namespace zorvane {
namespace {

using namespace std::chrono_literals;
using test::CallerLine;
using test::DoorStart;
using test::kFirstScreenLimit;
using test::kSelectionPrompt;
using test::kStepLimit;
using test::kTitleQuestion;
using test::RemoteSession;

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

// With no switch and no ZORVANE_CHARSET the door finds the caller's character set itself: a
// terminal that reads UTF-8 gets the title's blocks and lines in UTF-8, one that shows a byte a
// cell gets CP437, each shown cell for cell as the SysOp sees it; the seat list and the log
// name what was found.
TEST(Utf8Caller, FoundWithoutASwitchOnAUtf8Terminal) {
    TempDir dir;
    test::PlaceRemoteCaller(dir);
    RemoteSession session(dir, CallerLine::kTcp);
    ExpectTitle(session);
    EXPECT_EQ(session.CallerReceived().find('\xDB'), std::string::npos) << "no raw CP437 left";
    EXPECT_NE(
        dir.Read("zorvane.log").find("caller's terminal: UTF-8 (found by the terminal probe)"),
        std::string::npos)
        << dir.Read("zorvane.log");
    session.CallerTypes("n");
    ASSERT_TRUE(session.WaitForCallerRow(15, kSelectionPrompt, kStepLimit))
        << session.CallerScreenText();
    EXPECT_EQ(session.CallerRow(6).substr(0, 14 + 3 * 52),
              std::string(14, ' ') + "\u250C" + Repeated(kLightHorizontal, 50) + "\u2510");
    session.CallerTypes("e");
    EXPECT_EQ(session.WaitForExit(kStepLimit), 0) << session.CallerScreenText();
}

/// What a terminal that shows a byte a cell holds where the SysOp's screen shows `code`: the
/// CP437 byte, which libvterm shows from 0xA0 up as the ASCII of its low seven bits.
char32_t ByteCellFor(char32_t code) {
    const uint8_t byte = code < 0x80 ? static_cast<uint8_t>(code) : Cp437ForTyped(code);
    return byte >= 0xA0 ? static_cast<char32_t>(byte & 0x7F) : static_cast<char32_t>(byte);
}

TEST(Utf8Caller, Cp437FoundOnATerminalThatShowsAByteACell) {
    TempDir dir;
    test::PlaceRemoteCaller(dir);
    RemoteSession session(dir, CallerLine::kSocket,
                          test::CallerAnswers{.ripAnswer = {}, .utf8 = false});
    ASSERT_TRUE(session.WaitForCallerRow(23, kTitleQuestion, kFirstScreenLimit))
        << session.CallerScreenText();
    EXPECT_NE(session.CallerReceived().find("\xDB\xDB\xDB"), std::string::npos) << "CP437 as it is";
    EXPECT_EQ(session.CallerReceived().find("\xE2\x96\x88"), std::string::npos) << "no UTF-8";
    const auto sameCells = [&] {
        for (int row = 1; row <= 23; ++row) {
            for (int column = 1; column <= 80; ++column) {
                const char32_t shown = session.Sysop().Screen().CharAt(row, column);
                if (session.CallerScreen().CharAt(row, column) != ByteCellFor(shown)) return false;
            }
        }
        return true;
    };
    EXPECT_TRUE(session.WaitUntil(sameCells, kStepLimit))
        << "caller:\n"
        << session.CallerScreenText() << "SysOp:\n"
        << session.SysopScreenText();
    EXPECT_NE(
        dir.Read("zorvane.log").find("caller's terminal: CP437 (found by the terminal probe)"),
        std::string::npos)
        << dir.Read("zorvane.log");
    session.CallerTypes("n");
    ASSERT_TRUE(session.WaitForCallerRow(15, kSelectionPrompt, kStepLimit))
        << session.CallerScreenText();
    session.CallerTypes("e");
    EXPECT_EQ(session.WaitForExit(kStepLimit), 0) << session.CallerScreenText();
}

TEST(Utf8Caller, Cp437SwitchKeepsCp437OnAUtf8Terminal) {
    for (const DoorStart& start : {DoorStart{{"/CP437"}, {{"ZORVANE_CHARSET", "utf-8"}}},
                                   DoorStart{{}, {{"ZORVANE_CHARSET", "cp437"}}}}) {
        TempDir dir;
        test::PlaceRemoteCaller(dir);
        RemoteSession session(dir, CallerLine::kSocket, start);
        ASSERT_TRUE(session.WaitForCallerRow(23, kTitleQuestion, kFirstScreenLimit))
            << session.CallerScreenText();
        EXPECT_NE(session.CallerReceived().find("\xDB\xDB\xDB"), std::string::npos);
        EXPECT_EQ(session.CallerReceived().find("\xC3\xA9"), std::string::npos) << "no probe";
        EXPECT_NE(dir.Read("zorvane.log").find("caller's terminal: CP437 ("), std::string::npos)
            << dir.Read("zorvane.log");
    }
}

}  // namespace
}  // namespace zorvane
