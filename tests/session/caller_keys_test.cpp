// The caller's keys through the door's filter: the wait settles half a sequence in time, and a
// key the filter holds keeps the door from sleeping.
#include "session/caller_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "session/events.h"
#include "support/door_fixture.h"

namespace zorvane {
namespace {

// Feeds bytes to a remote caller's line and takes them back as keys with TakeCallerKey, which
// gives -1 when no key is ready. An escape byte may start a sequence, so the filter holds it until
// more bytes or the passing of time decide; WaitForInput moves the fake clock on to that moment.
// The RIP tests set both the watch and the time the window ends, since the answer counts only when
// both allow it.
class CallerKeysTest : public test::DoorTest {
  protected:
    void SetUp() override { UseRemoteAnsiCaller(); }
};

TEST_F(CallerKeysTest, WaitWakesWhenHalfASequenceRunsOut) {
    line->Feed("\x1b[");
    EXPECT_EQ(TakeCallerKey(door), -1);
    WaitForInput(door, 2000);
    // The wait was allowed 2000 ms but ends when the held half sequence falls due.
    EXPECT_EQ(clock.MonotonicMs(), CallerKeyFilter::kLateTailMs);
    EXPECT_EQ(TakeCallerKey(door), -1) << "dropped, not typed";
    EXPECT_FALSE(door.callerKeys.Pending());
    WaitForInput(door, 250);
    EXPECT_EQ(clock.MonotonicMs(), CallerKeyFilter::kLateTailMs + 250) << "a plain wait again";
}

TEST_F(CallerKeysTest, LoneEscapeIsTakenOnceItsPauseRanOut) {
    line->Feed("\x1b");
    EXPECT_EQ(TakeCallerKey(door), -1);
    WaitForInput(door, 250);
    EXPECT_EQ(TakeCallerKey(door), 0x1b);
}

TEST_F(CallerKeysTest, KeysAreTakenFromTheLineOnlyAsNeededAndInOrder) {
    line->Feed("\x1b\rx\x1b[3~yz");
    // The Enter cannot continue a sequence, so it releases the escape and is itself held for the
    // next call. The complete sequence between x and y yields no key.
    EXPECT_EQ(TakeCallerKey(door), 0x1b);
    EXPECT_TRUE(CallerInputWaiting(door)) << "the Enter the filter holds";
    EXPECT_EQ(TakeCallerKey(door), '\r');
    EXPECT_EQ(TakeCallerKey(door), 'x');
    EXPECT_EQ(TakeCallerKey(door), 'y');
    EXPECT_TRUE(CallerInputWaiting(door)) << "z is still on the line";
    EXPECT_EQ(TakeCallerKey(door), 'z');
    EXPECT_FALSE(CallerInputWaiting(door));
}

TEST_F(CallerKeysTest, RipAnswerIsWatchedForOnlyWhenAsked) {
    line->Feed("RIPSCRIP015400y");
    std::string keys;
    for (int k; (k = TakeCallerKey(door)) >= 0;) keys += static_cast<char>(k);
    EXPECT_EQ(keys, "RIPSCRIP015400y") << "no watch: the caller's typing";
    EXPECT_FALSE(door.session.screen.ripActive);

    door.callerKeys.WatchForRipAnswer();
    door.ripAnswerDueMs = clock.MonotonicMs();  // the RIP window ends now
    line->Feed("RIPSCRIP015400y");
    keys.clear();
    for (int k; (k = TakeCallerKey(door)) >= 0;) keys += static_cast<char>(k);
    EXPECT_EQ(keys, "y");
    EXPECT_TRUE(door.session.screen.ripActive) << "in the RIP window";
}

TEST_F(CallerKeysTest, RipAnswerAfterTheWindowIsNoKeyAndNoRip) {
    door.callerKeys.WatchForRipAnswer();
    door.ripAnswerDueMs = clock.MonotonicMs();
    // One millisecond past the due time is already too late, while an answer at exactly that time
    // still counts, as the test above shows.
    clock.Advance(1);
    line->Feed("RIPSCRIP015400");
    EXPECT_EQ(TakeCallerKey(door), -1);
    EXPECT_FALSE(door.session.screen.ripActive);
}

}  // namespace
}  // namespace zorvane
