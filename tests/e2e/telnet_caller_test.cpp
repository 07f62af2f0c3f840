// The real binary with its caller on a TCP socket on loopback, handed over through ZORVANE_FD
// as a BBS does after answering a telnet call: telnet commands typed among the keys leave the
// keys alone, a 0xFF the door sends goes out doubled, CR LF and CR NUL are each one Enter, and
// a whole game is played to the end.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "support/door_texts.h"
#include "support/drop_file_samples.h"
#include "support/quick_waits.h"
#include "support/remote_session.h"
#include "support/samples_dir.h"
#include "support/session_limits.h"
#include "support/temp_dir.h"

namespace zorvane {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using test::CallerLine;
using test::kFirstScreenLimit;
using test::kPressEnter;
using test::kSelectionPrompt;
using test::kStepLimit;
using test::kTitleQuestion;
using test::RemoteSession;

// The door waits about 3 seconds for answers to its RIP and ANSI probes.

const std::string kInterpretAsCommand = "\xFF";
const std::string kWillEcho = kInterpretAsCommand + "\xFB\x01";
const std::string kDontSuppressGoAhead = kInterpretAsCommand + "\xFE\x03";
// Options whose numbers are the digits 7 and 5: a filter that let them through would turn
// them into picks.
const std::string kDoOption7 = kInterpretAsCommand + "\xFD" + "7";
const std::string kWontOption5 = kInterpretAsCommand + "\xFC" + "5";
// The client's terminal type, "VT100", whose digits would be picks too.
const std::string kTerminalTypeAnswer =
    kInterpretAsCommand + "\xFA\x18\x00VT100"s + kInterpretAsCommand + "\xF0";

class TelnetCaller : public testing::Test {
  protected:
    void Expect(int row, const std::string& text, std::chrono::milliseconds limit = kStepLimit) {
        ASSERT_TRUE(session->WaitForCallerRow(row, text, limit))
            << "waiting for \"" << text << "\" on row " << row << "\n"
            << session->CallerScreenText();
    }
    // A play of Big-3 from the selection prompt with the picks as `typed` (one write), the
    // drawing's prompt passed with `drawingEnter`, the outcome's with `outcomeEnter`.
    void Play(const std::string& typed, const std::string& shownPicks,
              const std::string& drawingEnter, const std::string& outcomeEnter) {
        session->CallerTypes("3");
        Expect(10, "Please enter Pick #1:");
        session->CallerTypes(typed);
        Expect(14, "Your Big-3 Selections:" + shownPicks);
        Expect(15, "Are these correct? (Y/n)");
        session->CallerTypes("y");
        Expect(12, kPressEnter);
        session->CallerTypes(drawingEnter);
        Expect(12, "Winning Numbers are Being Selected");
        Expect(23, kPressEnter);
        // Had the line made two Enters of it, the second would pass this prompt at once.
        session->WaitUntil([] { return false; }, 600ms);
        EXPECT_NE(session->CallerRow(23).find(kPressEnter), std::string::npos)
            << "one Enter, not two\n"
            << session->CallerScreenText();
        session->CallerTypes(outcomeEnter);
        Expect(15, kSelectionPrompt);
    }

    TempDir dir;
    std::unique_ptr<RemoteSession> session;
};

TEST_F(TelnetCaller, PlaysAWholeGameWithTelnetAmongTheKeys) {
    test::PlaceRemoteCaller(dir);
    // A title screen with a 0xFF, the no-break space of CP437, on its first row.
    dir.Write("Zorvane.ans", "\x1b[1;1HLucky\xFFSeven" + test::SampleFile("Zorvane.ans"));
    // A terminal that shows a byte a cell: the probe finds CP437.
    test::DoorStart start = test::QuickDoorStart();
    start.answers = test::CallerAnswers{.ripAnswer = {}, .utf8 = false};
    session = std::make_unique<RemoteSession>(dir, CallerLine::kTcp, start);
    Expect(23, kTitleQuestion, kFirstScreenLimit);

    EXPECT_NE(session->CallerWire().find("Lucky\xFF\xFFSeven"), std::string::npos);
    EXPECT_NE(session->CallerReceived().find("Lucky\xFFSeven"), std::string::npos);
    EXPECT_NE(session->CallerReceived().find("\xDB\xDB\xDB"), std::string::npos)
        << "a CP437 terminal gets CP437 as it is";
    EXPECT_TRUE(session->TelnetCommands().empty()) << "on a BBS's socket the door asks nothing";

    session->CallerTypes("n" + kWillEcho);
    Expect(15, kSelectionPrompt);
    Play("1" + kDoOption7 + kWillEcho + "2" + kTerminalTypeAnswer + kWontOption5 + "3" +
             kInterpretAsCommand + kInterpretAsCommand,
         "1 2 3", "\r\n", "\r\0"s);
    Play("4" + kDontSuppressGoAhead + "5" + kInterpretAsCommand + "\xF1" + "6", "4 5 6", "\r\0"s,
         "\r\n");

    session->CallerTypes("e");
    EXPECT_EQ(session->WaitForExit(kStepLimit), 0) << session->CallerScreenText();
    EXPECT_NE(session->CallerReceived().find("Thank you for using"), std::string::npos);
    EXPECT_TRUE(session->TelnetCommands().empty());
    const std::string written = dir.Read("door.sys");
    EXPECT_EQ(test::LineCount(written), 52) << "the drop file was written back";
    EXPECT_FALSE(dir.Exists("VARNEL.ERR"));
}

TEST_F(TelnetCaller, AFirstContactAsksAStockClientForCharacterMode) {
    test::PlaceRemoteCaller(dir);
    session = std::make_unique<RemoteSession>(
        dir, CallerLine::kTcp, test::DoorStart{{}, {{"ZORVANE_TELNET_NEGOTIATE", "1"}}});
    Expect(23, kTitleQuestion, kFirstScreenLimit);
    // The door's requests came first, before any of its text.
    EXPECT_EQ(session->CallerWire().substr(0, 9), "\xFF\xFB\x01\xFF\xFB\x03\xFF\xFD\x03");
    ASSERT_GE(session->TelnetCommands().size(), 3u);
    // The client's agreement asks nothing more of the door; a terminal type offered is refused.
    session->CallerTypes("\xFF\xFB\x18");
    session->WaitUntil([&] { return session->TelnetCommands().size() > 3; }, kStepLimit);
    ASSERT_EQ(session->TelnetCommands().size(), 4u);
    EXPECT_EQ(session->TelnetCommands()[3], "\xFF\xFE\x18");
    session->CallerTypes("n");
    Expect(15, kSelectionPrompt);
    session->CallerTypes("e");
    EXPECT_EQ(session->WaitForExit(kStepLimit), 0) << session->CallerScreenText();
}

}  // namespace
}  // namespace zorvane
