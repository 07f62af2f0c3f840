// A caller's cursor, editing and function keys at the selection prompt and at a pick: the
// terminal sends each as an escape sequence, and none is a choice, a pick or an echo.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "main/main_screen_fixture.h"
#include "main/screens.h"

namespace zorvane {
namespace {

struct SequenceCase {
    const char* name;
    std::string bytes;
};
void PrintTo(const SequenceCase& c, std::ostream* os) {
    *os << c.name;
}

class CallerSequenceTest : public test::MainScreenTest,
                           public testing::WithParamInterface<SequenceCase> {
  protected:
    CallerSequenceTest() {
        dir.Write("MM.ans", "\x1b[5;1HThe menu\r\n");
        dir.Write("gameplay.ans", "");
        for (char d : std::string("999")) random.Push(static_cast<uint32_t>(d - '0'));
    }
    /// The caller sends the case's bytes at `atMs`; notes what they had been sent just before
    /// and half a second after.
    void SendSequenceAt(int64_t atMs) {
        clock.ScheduleAt(atMs - 1, [this] { sentBefore = Sent(); });
        clock.ScheduleAt(atMs, [this] { line->Feed(GetParam().bytes); });
        clock.ScheduleAt(atMs + 500, [this] { sentAfter = Sent(); });
    }
    std::string sentBefore;
    std::string sentAfter;
};

TEST_P(CallerSequenceTest, IsNoChoiceAtTheSelectionPrompt) {
    SendSequenceAt(5000);
    clock.ScheduleAt(10000, [this] { line->Feed("E"); });
    EXPECT_EQ(RunToEnd([&] { SelectionLoop(door); }), 0);
    EXPECT_FALSE(sentBefore.empty());
    EXPECT_EQ(sentAfter, sentBefore) << "nothing echoed, nothing asked again";
    EXPECT_EQ(TimesSent("Your Selection:"), 1u);
    EXPECT_EQ(TimesSent("Please enter Pick"), 0u) << "no game started";
    EXPECT_EQ(door.session.writeBack.gameMinutes, 0) << "no charge";
    EXPECT_NE(Sent().find("Thank you for using"), std::string::npos) << "E still leaves";
}

TEST_P(CallerSequenceTest, IsNoPick) {
    clock.ScheduleAt(2000, [this] { line->Feed("3"); });
    SendSequenceAt(5000);
    clock.ScheduleAt(10000, [this] { line->Feed("1"); });
    clock.ScheduleAt(11000, [this] { line->Feed("2"); });
    clock.ScheduleAt(12000, [this] { line->Feed("3"); });
    // Nobody answers the question, which ends the call.
    EXPECT_EQ(RunToEnd([&] { SelectionLoop(door); }), 0);
    EXPECT_NE(sentBefore.find("Please enter Pick #1:"), std::string::npos);
    EXPECT_EQ(sentAfter, sentBefore) << "nothing echoed, the pick not asked again";
    EXPECT_EQ(TimesSent("Please enter Pick #1:"), 1u);
    EXPECT_EQ(test::Trimmed(CallerRow(14)), "Your Big-3 Selections:1 2 3");
    EXPECT_EQ(door.session.writeBack.gameMinutes, 2) << "one charge, for Big-3";
}

INSTANTIATE_TEST_SUITE_P(
    Keys, CallerSequenceTest,
    testing::Values(SequenceCase{"Delete", "\x1b[3~"}, SequenceCase{"PgUp", "\x1b[5~"},
                    SequenceCase{"PgDn", "\x1b[6~"}, SequenceCase{"Up", "\x1b[A"},
                    SequenceCase{"Down", "\x1b[B"}, SequenceCase{"Right", "\x1b[C"},
                    SequenceCase{"Left", "\x1b[D"}, SequenceCase{"F1", "\x1bOP"},
                    SequenceCase{"F2", "\x1bOQ"}, SequenceCase{"F3", "\x1bOR"},
                    SequenceCase{"F4", "\x1bOS"}, SequenceCase{"F5", "\x1b[15~"},
                    SequenceCase{"CtrlRight", "\x1b[1;5C"},
                    SequenceCase{"HalfSentThenSilence", "\x1b["}, SequenceCase{"BareEsc", "\x1b"}),
    [](const testing::TestParamInfo<SequenceCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zorvane
