// The events served between steps: the local keys with F8, carrier loss, the BBS's signals,
// and the door's one wait for input.
#include "session/events.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <functional>
#include <string>

#include "main/session_handlers.h"
#include "platform/os/signals.h"
#include "support/door_fixture.h"

namespace zorvane {
namespace {

// Drives the door's event handling with a fake clock, an in-memory line and fake keyboards.
// PumpLocalKeys moves the SysOp's keys into the door's queue, where F8 may turn into a pending
// recall; ServeEvents then acts on a recall, a lost carrier or a signal. RunToEnd gives 0 when
// that ended the program and -1 when ServeEvents simply returned. The waits only pass time:
// TimedPause can end early on a hang-up, but leaves serving it to a later step. Signal state
// outlives a single test, so tests that raise signals reset it before and after.
class EventsTest : public test::DoorTest {};

TEST_F(EventsTest, F8BecomesARecallOnlyWhileArmedOtherKeysWaitInOrder) {
    keyboard.Type("a");
    keyboard.TypeExtended(scan::F8);
    keyboard.TypeExtended(scan::Up);
    keyboard.Type("\r");
    PumpLocalKeys(door);
    EXPECT_FALSE(door.recallPending);
    // An extended key takes two places in the queue, a 0 and then its scan code, so the four keys
    // fill six bytes. Unarmed, F8 is queued like the others.
    EXPECT_EQ(std::vector<uint8_t>(door.localKeys.begin(), door.localKeys.end()),
              (std::vector<uint8_t>{'a', 0, scan::F8, 0, scan::Up, '\r'}));

    door.localKeys.clear();
    door.recallArmed = true;
    keyboard.Type("b");
    keyboard.TypeExtended(scan::F8);
    keyboard.Type("c");
    EXPECT_EQ(TakeLocalKey(door), 'b');
    EXPECT_EQ(TakeLocalKey(door), 'c');
    // Nothing is left of F8 in the queue: neither its 0 nor its scan code reaches the door as a
    // key.
    EXPECT_EQ(TakeLocalKey(door), -1);
    EXPECT_TRUE(door.recallPending);
}

TEST_F(EventsTest, PendingRecallEndsTheCallWithTheRecallMessage) {
    UseRemoteAnsiCaller();
    door.recallArmed = true;
    keyboard.TypeExtended(scan::F8);
    EXPECT_EQ(RunToEnd([&] { ServeEvents(door); }), 0);
    EXPECT_NE(Sent().find("The SysOp has requested that you return to the BBS."),
              std::string::npos);
    EXPECT_FALSE(port.IsOpen());
}

TEST_F(EventsTest, CarrierLossIsServedOnceHoweverOftenTheLineReportsIt) {
    UseRemoteAnsiCaller();
    port.EnableCarrierEvent(true);
    EXPECT_EQ(RunToEnd([&] { ServeEvents(door); }), -1) << "nothing pending: the step goes on";
    line->SetCarrier(false);
    EXPECT_EQ(RunToEnd([&] { ServeEvents(door); }), 0);
    EXPECT_EQ(Sent(), "") << "a lost caller gets no goodbye";
    // The carrier is still down here, yet the loss is not served a second time.
    EXPECT_EQ(RunToEnd([&] { ServeEvents(door); }), -1);
}

TEST_F(EventsTest, HangupSignalWithoutALineEndsTheCallOnce) {
    InstallProcessSignals();
    ResetHangupSignal();
    door.commandLine = "LOCAL";  // no line and no drop file to write back
    door.session.port.localMode = 1;
    raise(SIGTERM);
    EXPECT_EQ(RunToEnd([&] { ServeEvents(door); }), 0);
    EXPECT_EQ(RunToEnd([&] { ServeEvents(door); }), -1);
    ResetHangupSignal();
}

TEST_F(EventsTest, WithoutTheHandlersAboveTheEventsStillEndTheProgram) {
    UseRemoteAnsiCaller();
    port.EnableCarrierEvent(true);
    line->SetCarrier(false);
    // This door shares the fixture's port, and so the lost carrier, but InstallSessionHandlers is
    // not called for it.
    Door bare(Platform{clock, port, console, keyboard, random});
    EXPECT_EQ(RunToEnd([&] { ServeEvents(bare); }), 0);
    EXPECT_EQ(ConsoleRow(10).find("Carrier lost"), std::string::npos) << "the door's own is unset";

    Door recalled(Platform{clock, port, console, keyboard, random});
    recalled.recallArmed = recalled.recallPending = true;
    EXPECT_EQ(RunToEnd([&] { ServeEvents(recalled); }), 0);
    EXPECT_EQ(Sent().find("The SysOp has requested"), std::string::npos);
}

// A keyboard that holds half of a key, as a terminal's ESC does until its pause runs out.
class HalfKeyKeyboard final : public LocalKeyboard {
  public:
    // ReadKey never completes the key while Pending stays true, so only the time limit for a half
    // key can cut the wait short.
    int ReadKey() override { return -1; }
    int InputDescriptor() const override { return -1; }
    bool Pending() const override { return true; }
};

TEST_F(EventsTest, WaitForInputSleepsTheTimeOutOrUntilAHalfKeyIsDue) {
    WaitForInput(door, 250);
    EXPECT_EQ(clock.MonotonicMs(), 250);
    HalfKeyKeyboard halfKey;
    Door waiting(Platform{clock, port, console, halfKey, random});
    InstallSessionHandlers(waiting);
    WaitForInput(waiting, 250);
    // The first wait left the clock at 250, and the second adds only the escape pause instead of
    // another 250 ms.
    EXPECT_EQ(clock.MonotonicMs(), 250 + KeyDecoder::kEscapePauseMs);
}

// A lone ESC on the SysOp's terminal: half a key until its pause has run out, then the key.
class LoneEscapeKeyboard final : public LocalKeyboard {
  public:
    explicit LoneEscapeKeyboard(Clock& clock) : clock_(clock) {}
    void Press() { pressedAtMs_ = clock_.MonotonicMs(); }
    int ReadKey() override {
        // The key is handed out once: Pending must have turned false with a press still recorded,
        // and clearing the time to -1 forgets that press. Testing Pending alone would not do, as
        // it is also false when nothing was pressed.
        if (!Pending() && pressedAtMs_ >= 0) {
            pressedAtMs_ = -1;
            return 0x1b;
        }
        return -1;
    }
    int InputDescriptor() const override { return -1; }
    bool Pending() const override {
        return pressedAtMs_ >= 0 &&
               clock_.MonotonicMs() < pressedAtMs_ + KeyDecoder::kEscapePauseMs;
    }

  private:
    Clock& clock_;
    int64_t pressedAtMs_ = -1;
};

TEST_F(EventsTest, ALoneEscapeEndsAPauseOnceItsOwnPauseRanOut) {
    LoneEscapeKeyboard escape(clock);
    Door waiting(Platform{clock, port, console, escape, random});
    InstallSessionHandlers(waiting);
    // The press comes at 300 ms, inside the 5000 ms pause. The pause has to wake again when the
    // escape becomes a whole key, or it would sleep on to its full length.
    clock.ScheduleAt(300, [&] { escape.Press(); });
    EXPECT_TRUE(WaitOrLocalKey(waiting, 5000));
    EXPECT_EQ(clock.MonotonicMs(), 300 + KeyDecoder::kEscapePauseMs);
}

// What ends a timed pause early, and what it leaves for the steps after it.
struct PauseCase {
    const char* name;
    // Runs once the fake clock reaches 700 ms, with the caller's line to act on.
    std::function<void(MemoryLineState&)> atSevenHundredMs;
    int64_t endsAtMs;
    const char* keysLeft;
    int64_t waits;  ///< the action at 700 ms wakes the pause; then one sleep to the end, or none
};

// Typing wakes the pause at 700 ms, but it sleeps again up to 3000, which makes two waits. A
// hang-up, a lost carrier or a signal ends it at 700 after one.
const PauseCase kPauseCases[] = {
    {"nothing happens", [](MemoryLineState&) {}, 3000, "", 2},
    {"caller types", [](MemoryLineState& l) { l.Feed("ab"); }, 3000, "ab", 2},
    {"caller hangs up", [](MemoryLineState& l) { l.HangUp(); }, 700, "", 1},
    {"carrier drops", [](MemoryLineState& l) { l.SetCarrier(false); }, 700, "", 1},
    {"hang-up signal", [](MemoryLineState&) { raise(SIGHUP); }, 700, "", 1},
    {"interrupt signal", [](MemoryLineState&) { raise(SIGINT); }, 700, "", 1},
};

class TimedPauseTest : public test::DoorTest, public testing::WithParamInterface<PauseCase> {};

TEST_P(TimedPauseTest, EndsAtOnceOnAHangUpAndKeepsTheCallersKeys) {
    InstallProcessSignals();
    ResetHangupSignal();
    UseRemoteAnsiCaller();
    port.EnableCarrierEvent(true);
    line->Feed("k");  // typed before the pause
    clock.ScheduleAt(700, [&] { GetParam().atSevenHundredMs(*line); });
    // The result is false even when a hang-up cuts the pause short; the tests below get true only
    // for a local key.
    EXPECT_FALSE(TimedPause(door, 3000, false));
    EXPECT_EQ(clock.MonotonicMs(), GetParam().endsAtMs);
    EXPECT_EQ(clock.Waits(), GetParam().waits);
    EXPECT_EQ(Sent(), "") << "nothing is served inside the pause";
    std::string keys;
    // ReadChar gives 0 once the line is empty, which ends the loop. The key typed before the pause
    // must come out ahead of those typed during it.
    for (int16_t c = port.ReadChar(); c != 0; c = port.ReadChar()) keys += static_cast<char>(c);
    EXPECT_EQ(keys, std::string("k") + GetParam().keysLeft);
    ResetHangupSignal();
}

INSTANTIATE_TEST_SUITE_P(Events, TimedPauseTest, testing::ValuesIn(kPauseCases),
                         [](const testing::TestParamInfo<PauseCase>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c) {
                                 // Test names may hold only letters, digits and underscores, so
                                 // spaces and hyphens are dropped: "hang-up signal" becomes
                                 // "hangupsignal".
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             }
                             return name;
                         });

TEST_F(EventsTest, TimedPauseEndsForALocalKeyOnlyWhenAsked) {
    clock.ScheduleAt(500, [&] { keyboard.Type("x"); });
    EXPECT_FALSE(TimedPause(door, 1000, false));
    EXPECT_EQ(clock.MonotonicMs(), 1000);
    EXPECT_EQ(TakeLocalKey(door), 'x') << "the key waits for the input after the pause";
    // The time is absolute: the first pause ended at 1000, so this key arrives halfway through the
    // second, which would otherwise run to 2000.
    clock.ScheduleAt(1500, [&] { keyboard.Type("y"); });
    EXPECT_TRUE(TimedPause(door, 1000, true));
    EXPECT_EQ(clock.MonotonicMs(), 1500);
    EXPECT_EQ(TakeLocalKey(door), -1) << "the key that ended the pause was taken";
}

}  // namespace
}  // namespace zorvane
