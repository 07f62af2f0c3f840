// Opening the caller's line at the end of start-up, and the RIP and ANSI probes.
#include "door/terminal_detect.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/door_fixture.h"

namespace zorvane {
namespace {

// ESC [ ! is the RIPscrip query. It leaves first when wanted, directly followed by the cursor
// request, so the two arrive at the terminal as one string.
constexpr char kRipProbe[] = "\x1b[!";
// ESC [ 6 n asks an ANSI terminal where its cursor is. The answer is a report of the form ESC [
// row ; column R, which the tests below feed to the line.
constexpr char kAnsiProbe[] = "\x1b[6n";

// Answers are scheduled on the fixture's clock and fire while DetectTerminal waits. That clock
// only moves with the waits, so the tests can compare the end of detection to the exact
// millisecond.
class TerminalDetectTest : public test::DoorTest {
  protected:
    // A remote caller on an open line whose terminal is not known yet.
    void SetUp() override {
        door.session.port.localMode = 0;
        door.session.screen.displayOn = -1;
        // Opening the line neither sends a byte nor takes time on the clock, so Sent() holds just
        // the probes and MonotonicMs() counts from their start.
        OpenLine();
    }
};

TEST_F(TerminalDetectTest, CursorReportToTheFirstRequestIsAnsiAndTheRestIsPurged) {
    clock.ScheduleAt(300, [&] { line->Feed("\x1b[12;1R"); });
    DetectTerminal(door);
    EXPECT_EQ(door.session.screen.ansiActive, -1);
    EXPECT_EQ(Sent(), kAnsiProbe) << "one request, and no RIP probe unless wanted";
    EXPECT_EQ(clock.MonotonicMs(), 300) << "the wait ends with the report";
    EXPECT_EQ(port.CharsWaiting(), 0) << "the rest of the answer was purged";
}

TEST_F(TerminalDetectTest, CursorReportToTheSecondRequestIsAnsi) {
    // With no RIP probe the first cursor request has two wait units to itself. An answer 100 ms
    // after that falls into the wait of the second request.
    clock.ScheduleAt(WaitUnitsToMs(2) + 100, [&] { line->Feed("\x1b[3;7R"); });
    DetectTerminal(door);
    EXPECT_EQ(door.session.screen.ansiActive, -1);
    EXPECT_EQ(Sent(), std::string(kAnsiProbe) + kAnsiProbe);
    EXPECT_EQ(clock.MonotonicMs(), WaitUnitsToMs(2) + 100);
}

TEST_F(TerminalDetectTest, NoAnswerAsksTwiceAndLeavesAnsiUnchanged) {
    line->Feed("\x1b[1;1R");  // arrived before the request: purged, it does not count
    DetectTerminal(door);
    EXPECT_EQ(door.session.screen.ansiActive, 0);
    EXPECT_EQ(Sent(), std::string(kAnsiProbe) + kAnsiProbe);
    // Two requests with two units of wait each. The early report must not shorten the first wait.
    EXPECT_EQ(clock.MonotonicMs(), 2 * WaitUnitsToMs(2)) << "about 4 seconds";
}

TEST_F(TerminalDetectTest, ProbesWithoutAnswerClearNoFlag) {
    DoorSession& s = door.session;
    s.screen.ripProbeWanted = 1;
    // Both flags start as set, because silence proves nothing about the terminal and must not undo
    // what is already known.
    s.screen.ripActive = 1;
    s.screen.ansiActive = -1;  // as a drop file can set it
    // The RIP query and the first request leave together; the second request only once the
    // first has had its full wait.
    std::string sentEarly;
    std::string sentBeforeSecond;
    clock.ScheduleAt(1, [&] { sentEarly = Sent(); });
    // The RIP query has one unit and the first cursor request two, so the second request is due at
    // three units. One millisecond earlier it must not have left.
    clock.ScheduleAt(3 * WaitUnitsToMs(1) - 1, [&] { sentBeforeSecond = Sent(); });
    DetectTerminal(door);
    EXPECT_EQ(s.screen.ripActive, 1);
    EXPECT_EQ(s.screen.ansiActive, -1);
    EXPECT_EQ(sentEarly, std::string(kRipProbe) + kAnsiProbe);
    EXPECT_EQ(sentBeforeSecond, sentEarly);
    EXPECT_EQ(Sent(), std::string(kRipProbe) + kAnsiProbe + kAnsiProbe);
    // One unit for the RIP query plus two for each of the two cursor requests gives five.
    EXPECT_EQ(clock.MonotonicMs(), 5 * WaitUnitsToMs(1)) << "the longest detection";
}

/// Answers arriving at given times after the probes went out, and what they lead to.
struct AnswerCase {
    const char* what;
    // Milliseconds from the start of detection, and the bytes that reach the line then.
    std::vector<std::pair<int64_t, std::string>> answers;
    // A recognised RIP terminal is stored as 1 but a recognised ANSI terminal as -1, so the
    // expected values differ in sign.
    i16 ripActive;
    i16 ansiActive;
    int64_t endsAtMs;
    // Shows whether the second cursor request was needed: kBoth if the first one settled the
    // matter, kBothAndAgain if not.
    std::string sent;
};

class AnswerTable : public TerminalDetectTest, public testing::WithParamInterface<AnswerCase> {};

TEST_P(AnswerTable, WaitEndsWithTheWholeReport) {
    const AnswerCase& c = GetParam();
    door.session.screen.ripProbeWanted = 1;
    for (const auto& [atMs, bytes] : c.answers) {
        // The callback runs later, inside DetectTerminal, when this loop's names are gone, so it
        // takes its own copy of the bytes.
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
// The RIP query's one unit, then the first cursor request's two. From here on an answer belongs to
// the second request.
const int64_t kFirstTryOver = WaitUnitsToMs(1) + WaitUnitsToMs(2);
const int64_t kBothTriesOver = kFirstTryOver + WaitUnitsToMs(2);

// During the RIP query's unit a whole cursor report counts and ends everything, but a lone [ does
// not, since a reply such as ESC [ ? 1 ; 0 c has one too. After that unit a [ is enough to name
// ANSI: the wait still runs to its end for the rest of the report, but no second request follows.
// In the split case the report begins in the first unit and its last bytes, 30 ms into the next,
// end the wait.
INSTANTIATE_TEST_SUITE_P(
    Answers, AnswerTable,
    testing::Values(
        AnswerCase{"RIP and report at once", {{40, "RIPSCRIP015400\x1b[24;80R"}}, 1, -1, 40, kBoth},
        AnswerCase{"report only", {{25, "\x1b[1;1R"}}, 0, -1, 25, kBoth},
        AnswerCase{
            "report split over the first second",
            {{10, "RIPSCRIP"}, {WaitUnitsToMs(1) - 10, "\x1b[12;"}, {WaitUnitsToMs(1) + 30, "1R"}},
            1,
            -1,
            WaitUnitsToMs(1) + 30,
            kBoth},
        AnswerCase{"RIP answer late but before the report",
                   {{WaitUnitsToMs(1) + 50, "ripscrip\x1b[5;5R"}},
                   1,
                   -1,
                   WaitUnitsToMs(1) + 50,
                   kBoth},
        AnswerCase{"a RIP answer with a [ is no ANSI answer",
                   {{200, "\x1b[?1;0c"}},
                   0,
                   0,
                   kBothTriesOver,
                   kBothAndAgain},
        AnswerCase{"a [ that never becomes a report still names ANSI",
                   {{WaitUnitsToMs(1) + 200, "\x1b["}},
                   0,
                   -1,
                   kFirstTryOver,
                   kBoth},
        AnswerCase{"report to the second request",
                   {{kFirstTryOver + 70, "\x1b[3;3R"}},
                   0,
                   -1,
                   kFirstTryOver + 70,
                   kBothAndAgain}));

struct RipReplyCase {
    std::string reply;
    i16 ripActive;
};

class RipReplyTable : public TerminalDetectTest,
                      public testing::WithParamInterface<RipReplyCase> {};

// The reply comes within the RIP query's unit and the cursor report 200 ms after it, so the RIP
// decision rests on the reply alone and the ANSI decision is the same for the whole table.
TEST_P(RipReplyTable, SetsRipWhenTheReplyNamesRip) {
    door.session.screen.ripProbeWanted = 1;
    clock.ScheduleAt(200, [&] { line->Feed(GetParam().reply); });
    clock.ScheduleAt(WaitUnitsToMs(1) + 200, [&] { line->Feed("\x1b[5;1R"); });
    DetectTerminal(door);
    EXPECT_EQ(door.session.screen.ripActive, GetParam().ripActive) << GetParam().reply;
    EXPECT_EQ(door.session.screen.ansiActive, -1) << "the ANSI probe follows";
    EXPECT_EQ(Sent(), std::string(kRipProbe) + kAnsiProbe);
}

// The name is found in any mix of cases and after other bytes, but its letters must stand
// together: "R I P" does not count.
INSTANTIATE_TEST_SUITE_P(Replies, RipReplyTable,
                         testing::Values(RipReplyCase{"ripscrip015400\r", 1},
                                         RipReplyCase{"RIPSCRIP015400", 1},
                                         RipReplyCase{"\x1b[?1;0cRiP", 1},
                                         RipReplyCase{"\x1b[?1;0c", 0}, RipReplyCase{"R I P", 0}));

TEST_F(TerminalDetectTest, LocalSessionIsAnsiAndSendsNothing) {
    door.session.port.localMode = 1;
    // Wanting the RIP probe makes no difference here: local mode is decided first, and no query
    // goes out for it.
    door.session.screen.ripProbeWanted = 1;
    DetectTerminal(door);
    EXPECT_EQ(door.session.screen.ansiActive, -1);
    EXPECT_EQ(door.session.screen.ripActive, 0);
    EXPECT_EQ(Sent(), "");
    EXPECT_EQ(clock.MonotonicMs(), 0);
}

TEST_F(TerminalDetectTest, HangUpDuringTheProbesIsLeftForTheCallerToServe) {
    door.session.screen.ripProbeWanted = 1;
    // The loss is only noted for later when the carrier event is enabled, so it is armed before
    // the hang-up.
    port.EnableCarrierEvent(true);
    clock.ScheduleAt(500, [&] { line->HangUp(); });
    // RunToEnd gives -1 when the call returns normally and the exit status when the program ends
    // inside it.
    EXPECT_EQ(RunToEnd([&] { DetectTerminal(door); }), -1) << "the probes do not end the program";
    EXPECT_EQ(door.session.screen.ansiActive, 0);
    EXPECT_TRUE(port.TakeCarrierLoss()) << "the loss is pending";
}

// The line is not opened here, unlike in the fixture above, because OpenCallerPort has to do that
// itself.
class OpenCallerPortTest : public test::DoorTest {
  protected:
    void SetUp() override {
        door.session.port.localMode = 0;
        door.session.screen.displayOn = -1;
    }
};

TEST_F(OpenCallerPortTest, AnsweringStreamOpensQuietlyWithTheEventArmed) {
    door.session.port.useFossil = 1;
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
    // Row 10 is where the failure message would stand, as the silent stream's test shows. A good
    // open leaves it free and does not pause.
    EXPECT_EQ(ConsoleRow(10).find("Fossil"), std::string::npos);
    EXPECT_EQ(clock.MonotonicMs(), 0);
}

TEST_F(OpenCallerPortTest, SerialDeviceOpensWithTheEventArmedAndTheIrqKept) {
    // Without useFossil the same call opens a serial device. The IRQ number read earlier must come
    // through the open unchanged.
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
    door.session.port.useFossil = 1;
    door.session.screen.ansiActive = -1;  // as the drop file said
    door.session.screen.graphicsAllowed = -1;
    door.session.bbs.dropFileKind = dropkind::kGtUser;  // the exit has nothing to write back
    // Hanging up before the open is what makes the stream silent, and it also cuts short the pause
    // after the message.
    line->HangUp();
    EXPECT_EQ(RunToEnd([&] { OpenCallerPort(door); }), 0);
    EXPECT_EQ(door.session.port.fossilStatus, 0);
    // Centred: 30 characters from column (80 - 30) / 2 = 25.
    EXPECT_EQ(ConsoleRow(10).find("Fossil driver not initialized!"), 24u);
    // The screen model counts columns from 1 and find counts from 0, so column 25 here and index
    // 24 above are the same cell. In the attribute, 0x80 is the blink bit and 12 is bright red.
    EXPECT_EQ(console.Model().At(10, 25).attr, 0x80 | 12);
    EXPECT_EQ(clock.MonotonicMs(), 0) << "the caller has hung up: the pause ends at once";
    EXPECT_FALSE(port.IsOpen()) << "the session ended through the exit";
}

}  // namespace
}  // namespace zorvane
