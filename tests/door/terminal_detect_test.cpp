// Opening the caller's line at the end of start-up, and the RIP and ANSI probes.
#include "door/terminal_detect.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "session/caller_keys.h"
#include "support/door_fixture.h"
#include "support/temp_dir.h"
#include "support/working_dir.h"

namespace zorvane {
namespace {

constexpr char kRipProbe[] = "\x1b[!";
constexpr char kAnsiProbe[] = "\x1b[6n";

class TerminalDetectTest : public test::DoorTest {
  protected:
    // A remote caller on an open line whose terminal is not known yet; the character set is
    // forced, so only the RIP and ANSI probes go out.
    void SetUp() override {
        door.session.port.localMode = false;
        door.session.screen.displayOn = true;
        door.charsetForced = true;
        OpenLine();
    }
    // The door's log goes here, not into the build tree.
    TempDir dir;
    test::ScopedWorkingDirectory inDir{dir.path()};
};

TEST_F(TerminalDetectTest, CursorReportToTheFirstRequestIsAnsiAndTheRestIsPurged) {
    clock.ScheduleAt(300, [&] { line->Feed("\x1b[12;1R"); });
    DetectTerminal(door);
    EXPECT_TRUE(door.session.screen.ansiActive);
    EXPECT_EQ(Sent(), kAnsiProbe) << "one request, and no RIP probe unless wanted";
    EXPECT_EQ(clock.MonotonicMs(), 300) << "the wait ends with the report";
    EXPECT_EQ(port.CharsWaiting(), 0) << "the rest of the answer was purged";
}

TEST_F(TerminalDetectTest, CursorReportToTheSecondRequestIsAnsi) {
    clock.ScheduleAt(WaitUnitsToMs(2) + 100, [&] { line->Feed("\x1b[3;7R"); });
    DetectTerminal(door);
    EXPECT_TRUE(door.session.screen.ansiActive);
    EXPECT_EQ(Sent(), std::string(kAnsiProbe) + kAnsiProbe);
    EXPECT_EQ(clock.MonotonicMs(), WaitUnitsToMs(2) + 100);
}

TEST_F(TerminalDetectTest, NoAnswerAsksTwiceAndLeavesAnsiUnchanged) {
    line->Feed("\x1b[1;1R");  // arrived before the request: purged, it does not count
    DetectTerminal(door);
    EXPECT_FALSE(door.session.screen.ansiActive);
    EXPECT_EQ(Sent(), std::string(kAnsiProbe) + kAnsiProbe);
    EXPECT_EQ(clock.MonotonicMs(), 2 * WaitUnitsToMs(2)) << "about 4 seconds";
}

TEST_F(TerminalDetectTest, ProbesWithoutAnswerClearNoFlag) {
    DoorSession& s = door.session;
    s.screen.ripProbeWanted = true;
    s.screen.ripActive = true;
    s.screen.ansiActive = true;  // as a drop file can set it
    // The RIP query and the first request leave together; the second request only once the
    // first has had its full wait.
    std::string sentEarly;
    std::string sentBeforeSecond;
    clock.ScheduleAt(1, [&] { sentEarly = Sent(); });
    clock.ScheduleAt(3 * WaitUnitsToMs(1) - 1, [&] { sentBeforeSecond = Sent(); });
    DetectTerminal(door);
    EXPECT_TRUE(s.screen.ripActive);
    EXPECT_TRUE(s.screen.ansiActive);
    EXPECT_EQ(sentEarly, std::string(kRipProbe) + kAnsiProbe);
    EXPECT_EQ(sentBeforeSecond, sentEarly);
    EXPECT_EQ(Sent(), std::string(kRipProbe) + kAnsiProbe + kAnsiProbe);
    EXPECT_EQ(clock.MonotonicMs(), 5 * WaitUnitsToMs(1)) << "the longest detection";
}

/// Answers arriving at given times after the probes went out, and what they lead to.
struct AnswerCase {
    const char* what;
    std::vector<std::pair<int64_t, std::string>> answers;
    bool ripActive;
    bool ansiActive;
    int64_t endsAtMs;
    std::string sent;
};

class AnswerTable : public TerminalDetectTest, public testing::WithParamInterface<AnswerCase> {};

TEST_P(AnswerTable, WaitEndsWithTheWholeReport) {
    const AnswerCase& c = GetParam();
    door.session.screen.ripProbeWanted = true;
    for (const auto& [atMs, bytes] : c.answers) {
        clock.ScheduleAt(atMs, [this, text = bytes] { line->Feed(text); });
    }
    DetectTerminal(door);
    EXPECT_EQ(door.session.screen.ripActive, c.ripActive) << c.what;
    EXPECT_EQ(door.session.screen.ansiActive, c.ansiActive) << c.what;
    EXPECT_EQ(clock.MonotonicMs(), c.endsAtMs) << c.what;
    EXPECT_EQ(Sent(), c.sent) << c.what;
    EXPECT_EQ(port.CharsWaiting(), 0) << c.what;
}

const std::string kBoth = std::string(kRipProbe) + kAnsiProbe;
const std::string kBothAndAgain = kBoth + kAnsiProbe;
const int64_t kFirstTryOver = WaitUnitsToMs(1) + WaitUnitsToMs(2);
const int64_t kBothTriesOver = kFirstTryOver + WaitUnitsToMs(2);

INSTANTIATE_TEST_SUITE_P(
    Answers, AnswerTable,
    testing::Values(
        AnswerCase{
            "RIP and report at once", {{40, "RIPSCRIP015400\x1b[24;80R"}}, true, true, 40, kBoth},
        AnswerCase{"report only", {{25, "\x1b[1;1R"}}, false, true, 25, kBoth},
        AnswerCase{
            "report split over the first second",
            {{10, "RIPSCRIP"}, {WaitUnitsToMs(1) - 10, "\x1b[12;"}, {WaitUnitsToMs(1) + 30, "1R"}},
            true,
            true,
            WaitUnitsToMs(1) + 30,
            kBoth},
        AnswerCase{"RIP answer late but before the report",
                   {{WaitUnitsToMs(1) + 50, "ripscrip\x1b[5;5R"}},
                   true,
                   true,
                   WaitUnitsToMs(1) + 50,
                   kBoth},
        AnswerCase{"a RIP answer with a [ is no ANSI answer",
                   {{200, "\x1b[?1;0c"}},
                   false,
                   false,
                   kBothTriesOver,
                   kBothAndAgain},
        AnswerCase{"a [ that never becomes a report still names ANSI",
                   {{WaitUnitsToMs(1) + 200, "\x1b["}},
                   false,
                   true,
                   kFirstTryOver,
                   kBoth},
        AnswerCase{"report to the second request",
                   {{kFirstTryOver + 70, "\x1b[3;3R"}},
                   false,
                   true,
                   kFirstTryOver + 70,
                   kBothAndAgain}));

struct RipReplyCase {
    std::string reply;
    bool ripActive;
};

class RipReplyTable : public TerminalDetectTest,
                      public testing::WithParamInterface<RipReplyCase> {};

TEST_P(RipReplyTable, SetsRipWhenTheReplyNamesRip) {
    door.session.screen.ripProbeWanted = true;
    clock.ScheduleAt(200, [&] { line->Feed(GetParam().reply); });
    clock.ScheduleAt(WaitUnitsToMs(1) + 200, [&] { line->Feed("\x1b[5;1R"); });
    DetectTerminal(door);
    EXPECT_EQ(door.session.screen.ripActive, GetParam().ripActive) << GetParam().reply;
    EXPECT_TRUE(door.session.screen.ansiActive) << "the ANSI probe follows";
    EXPECT_EQ(Sent(), std::string(kRipProbe) + kAnsiProbe);
}

INSTANTIATE_TEST_SUITE_P(Replies, RipReplyTable,
                         testing::Values(RipReplyCase{"ripscrip015400\r", true},
                                         RipReplyCase{"RIPSCRIP015400", true},
                                         RipReplyCase{"\x1b[?1;0cRiP", true},
                                         RipReplyCase{"\x1b[?1;0c", false},
                                         RipReplyCase{"R I P", false}));

TEST_F(TerminalDetectTest, LocalSessionIsAnsiAndSendsNothing) {
    door.session.port.localMode = true;
    door.session.screen.ripProbeWanted = true;
    DetectTerminal(door);
    EXPECT_TRUE(door.session.screen.ansiActive);
    EXPECT_FALSE(door.session.screen.ripActive);
    EXPECT_EQ(Sent(), "");
    EXPECT_EQ(clock.MonotonicMs(), 0);
}

TEST_F(TerminalDetectTest, HangUpDuringTheProbesIsLeftForTheCallerToServe) {
    door.session.screen.ripProbeWanted = true;
    port.EnableCarrierEvent(true);
    clock.ScheduleAt(500, [&] { line->HangUp(); });
    EXPECT_EQ(RunToEnd([&] { DetectTerminal(door); }), -1) << "the probes do not end the program";
    EXPECT_FALSE(door.session.screen.ansiActive);
    EXPECT_TRUE(port.TakeCarrierLoss()) << "the loss is pending";
}

// Without a forced character set the first request is two, with é between them, and the
// reports tell the terminal's character set.
constexpr char kCharsetRequests[] = "\r\x1b[6n\xC3\xA9\x1b[6n\r   \r";

struct CharsetCase {
    const char* what;
    std::vector<std::pair<int64_t, std::string>> answers;
    const char* charset;
    int64_t endsAtMs;
};

class CharsetTable : public TerminalDetectTest, public testing::WithParamInterface<CharsetCase> {
  protected:
    void SetUp() override {
        TerminalDetectTest::SetUp();
        door.charsetForced = false;
        door.session.screen.ripProbeWanted = true;
    }
};

TEST_P(CharsetTable, ReportsAColumnApartAreUtf8) {
    const CharsetCase& c = GetParam();
    for (const auto& [atMs, bytes] : c.answers) {
        clock.ScheduleAt(atMs, [this, text = bytes] { line->Feed(text); });
    }
    DetectTerminal(door);
    EXPECT_EQ(door.callerCharset, c.charset) << c.what;
    EXPECT_EQ(port.SpeaksUtf8(), std::string(c.charset) == "UTF-8") << c.what;
    EXPECT_TRUE(door.session.screen.ansiActive) << c.what;
    EXPECT_EQ(clock.MonotonicMs(), c.endsAtMs) << c.what;
    EXPECT_EQ(Sent().substr(0, 3 + sizeof kCharsetRequests - 1),
              std::string(kRipProbe) + kCharsetRequests)
        << c.what;
    EXPECT_NE(dir.Read("zorvane.log").find(std::string("caller's terminal: ") + c.charset),
              std::string::npos)
        << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, CharsetTable,
    testing::Values(
        CharsetCase{"UTF-8: one column", {{30, "\x1b[7;1R\x1b[7;2R"}}, "UTF-8", 30},
        CharsetCase{"a byte a cell: two columns", {{30, "\x1b[7;1R\x1b[7;3R"}}, "CP437", 30},
        CharsetCase{"reports in two pieces", {{30, "\x1b[7;1R\x1b[7"}, {45, ";2R"}}, "UTF-8", 45},
        CharsetCase{
            "RIP first, then UTF-8", {{30, "RIPSCRIP015400\x1b[1;1R\x1b[1;2R"}}, "UTF-8", 30},
        CharsetCase{
            "the probe wrapped to the next row", {{30, "\x1b[25;1R\x1b[26;1R"}}, "CP437", 30},
        CharsetCase{
            "one report only: a quarter second more", {{30, "\x1b[7;1R"}}, "CP437", 30 + 250},
        CharsetCase{"the second request answered by the second attempt",
                    {{WaitUnitsToMs(1) + WaitUnitsToMs(2) + 20, "\x1b[3;1R"}},
                    "CP437",
                    WaitUnitsToMs(1) + WaitUnitsToMs(2) + 20}));

TEST_F(TerminalDetectTest, SilentTerminalKeepsCp437AndTheFullWaits) {
    door.charsetForced = false;
    door.session.screen.ripProbeWanted = true;
    DetectTerminal(door);
    EXPECT_EQ(door.callerCharset, "CP437");
    EXPECT_FALSE(port.SpeaksUtf8());
    EXPECT_EQ(clock.MonotonicMs(), 5 * WaitUnitsToMs(1));
    EXPECT_EQ(Sent(), std::string(kRipProbe) + kCharsetRequests + kAnsiProbe);
    EXPECT_NE(dir.Read("zorvane.log").find("caller's terminal: CP437 (no answer"),
              std::string::npos);
}

TEST_F(TerminalDetectTest, ForcedCharacterSetIsNotProbed) {
    door.callerCharset = "UTF-8";
    door.charsetHow = "/UTF8";
    clock.ScheduleAt(20, [&] { line->Feed("\x1b[7;1R"); });
    DetectTerminal(door);
    EXPECT_EQ(Sent(), kAnsiProbe);
    EXPECT_EQ(door.callerCharset, "UTF-8");
    EXPECT_NE(dir.Read("zorvane.log").find("caller's terminal: UTF-8 (/UTF8)"), std::string::npos);
}

// A terminal whose RIP answer comes after its cursor report: the probes end with the report,
// and the answer is RIP while the RIP window lasts; later it is no key either.
struct LateRipCase {
    const char* what;
    int64_t answerAtMs;
    i16 ripActive;
};

class LateRipTable : public TerminalDetectTest, public testing::WithParamInterface<LateRipCase> {};

TEST_P(LateRipTable, AnswerAfterTheReport) {
    const LateRipCase& c = GetParam();
    door.session.screen.ripProbeWanted = true;
    clock.ScheduleAt(40, [&] { line->Feed("\x1b[5;5R"); });
    clock.ScheduleAt(c.answerAtMs, [&] { line->Feed("RIPSCRIP015400"); });
    DetectTerminal(door);
    EXPECT_EQ(clock.MonotonicMs(), 40) << "the title does not wait for it";
    EXPECT_FALSE(door.session.screen.ripActive);
    AwaitLateRipAnswer(door);
    EXPECT_EQ(clock.MonotonicMs(), std::min(c.answerAtMs, WaitUnitsToMs(1))) << c.what;
    clock.Advance(std::max<int64_t>(0, c.answerAtMs - clock.MonotonicMs()) + 200);
    std::string keys;
    for (int k; (k = TakeCallerKey(door)) >= 0;) keys += static_cast<char>(k);
    EXPECT_EQ(keys, "") << c.what << ": the answer is no typing";
    EXPECT_EQ(door.session.screen.ripActive, c.ripActive) << c.what;
    EXPECT_FALSE(door.ripAnswerDueMs) << "the window is closed";
}

INSTANTIATE_TEST_SUITE_P(
    Answers, LateRipTable,
    testing::Values(LateRipCase{"just after the report", 60, 1},
                    LateRipCase{"late in the window", WaitUnitsToMs(1) - 10, 1},
                    LateRipCase{"at the window's end", WaitUnitsToMs(1), 1},
                    LateRipCase{"after the window", WaitUnitsToMs(1) + 300, 0}));

TEST_F(TerminalDetectTest, LateRipAnswerAmongTheKeysOfTheTitleIsRip) {
    door.session.screen.ripProbeWanted = true;
    clock.ScheduleAt(40, [&] { line->Feed("\x1b[5;5RRIP"); });
    DetectTerminal(door);
    clock.Advance(60);  // the answer's rest, a packet later
    line->Feed("SCRIP015400n");
    std::string keys;
    for (int k; (k = TakeCallerKey(door)) >= 0;) keys += static_cast<char>(k);
    EXPECT_EQ(keys, "n");
    EXPECT_TRUE(door.session.screen.ripActive);
}

class OpenCallerPortTest : public test::DoorTest {
  protected:
    void SetUp() override {
        door.session.port.localMode = false;
        door.session.screen.displayOn = true;
    }
};

TEST_F(OpenCallerPortTest, AnsweringStreamOpensQuietlyWithTheEventArmed) {
    door.session.port.useFossil = true;
    door.session.port.comPort = 2;
    OpenCallerPort(door);
    EXPECT_EQ(door.session.port.fossilStatus, kFossilSignature);
    const PortRequest& request = line->LastRequest();
    EXPECT_TRUE(request.fossil);
    EXPECT_EQ(request.port, 2);
    EXPECT_EQ(request.speed, 0) << "the speed stays as the BBS left it";
    EXPECT_EQ(request.flowControl, 3);
    EXPECT_TRUE(port.IsOpen());
    EXPECT_TRUE(port.CarrierEventEnabled());
    EXPECT_EQ(ConsoleRow(10).find("Fossil"), std::string::npos);
    EXPECT_EQ(clock.MonotonicMs(), 0);
}

TEST_F(OpenCallerPortTest, SerialDeviceOpensWithTheEventArmedAndTheIrqKept) {
    door.session.port.comPort = 3;
    door.session.port.irqNumber = 5;
    OpenCallerPort(door);
    const PortRequest& request = line->LastRequest();
    EXPECT_FALSE(request.fossil);
    EXPECT_EQ(request.port, 3);
    EXPECT_EQ(request.speed, 0);
    EXPECT_EQ(request.flowControl, 3);
    EXPECT_EQ(door.session.port.irqNumber, 5);
    EXPECT_TRUE(port.CarrierEventEnabled());
}

TEST_F(OpenCallerPortTest, SilentStreamIsToldCentredInBlinkingBrightRed) {
    door.session.port.useFossil = true;
    door.session.screen.ansiActive = true;  // as the drop file said
    door.session.screen.graphicsAllowed = true;
    door.session.bbs.dropFileKind = dropkind::kGtUser;  // the exit has nothing to write back
    line->HangUp();
    EXPECT_EQ(RunToEnd([&] { OpenCallerPort(door); }), 0);
    EXPECT_EQ(door.session.port.fossilStatus, 0);
    // Centred: 30 characters from column (80 - 30) / 2 = 25.
    EXPECT_EQ(ConsoleRow(10).find("Fossil driver not initialized!"), 24u);
    EXPECT_EQ(console.Model().At(10, 25).attr, 0x80 | 12);
    EXPECT_EQ(clock.MonotonicMs(), 0) << "the caller has hung up: the pause ends at once";
    EXPECT_FALSE(port.IsOpen()) << "the session ended through the exit";
}

}  // namespace
}  // namespace zorvane
