// The events served between steps: the local keys with F8, carrier loss, the BBS's signals,
// and the door's one wait for input.
#include "door/events.h"

#include <gtest/gtest.h>
#include <signal.h>

#include "platform/signals.h"
#include "support/door_fixture.h"

namespace zorvane {
namespace {

class EventsTest : public test::DoorTest {};

TEST_F(EventsTest, F8BecomesARecallOnlyWhileArmedOtherKeysWaitInOrder) {
    keyboard.Type("a");
    keyboard.TypeExtended(scan::F8);
    keyboard.TypeExtended(scan::Up);
    keyboard.Type("\r");
    PumpLocalKeys(door);
    EXPECT_FALSE(door.recallPending);
    EXPECT_EQ(std::vector<uint8_t>(door.localKeys.begin(), door.localKeys.end()),
              (std::vector<uint8_t>{'a', 0, scan::F8, 0, scan::Up, '\r'}));

    door.localKeys.clear();
    door.recallArmed = true;
    keyboard.Type("b");
    keyboard.TypeExtended(scan::F8);
    keyboard.Type("c");
    EXPECT_EQ(TakeLocalKey(door), 'b');
    EXPECT_EQ(TakeLocalKey(door), 'c');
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
    EXPECT_EQ(RunToEnd([&] { ServeEvents(door); }), -1);
}

TEST_F(EventsTest, HangupSignalWithoutALineEndsTheCallOnce) {
    InstallProcessSignals();
    ResetHangupSignal();
    door.commandLine = "LOCAL";  // no line and no drop file to write back
    door.session.localMode = 1;
    raise(SIGTERM);
    EXPECT_EQ(RunToEnd([&] { ServeEvents(door); }), 0);
    EXPECT_EQ(RunToEnd([&] { ServeEvents(door); }), -1);
    ResetHangupSignal();
}

// A keyboard that holds half of a key, as a terminal's ESC does until its pause runs out.
class HalfKeyKeyboard final : public LocalKeyboard {
  public:
    int ReadKey() override { return -1; }
    int InputDescriptor() const override { return -1; }
    bool Pending() const override { return true; }
};

TEST_F(EventsTest, WaitForInputSleepsTheTimeOutOrUntilAHalfKeyIsDue) {
    WaitForInput(door, 250);
    EXPECT_EQ(clock.MonotonicMs(), 250);
    HalfKeyKeyboard halfKey;
    Door waiting(Platform{clock, port, console, halfKey, random});
    WaitForInput(waiting, 250);
    EXPECT_EQ(clock.MonotonicMs(), 250 + KeyDecoder::kEscapePauseMs);
}

}  // namespace
}  // namespace zorvane
